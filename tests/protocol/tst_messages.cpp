// SPDX-License-Identifier: MIT
// Every text the operator is shown, typed out here side by side with the table:
// the boxes, their title, the broadcast questions and the captions the text
// buttons report with.
#include <QTest>

#include "protocol/commands.h"
#include "protocol/messages.h"

using namespace ledcfg;

Q_DECLARE_METATYPE(ledcfg::Message)
Q_DECLARE_METATYPE(ledcfg::Command)

class TestMessages : public QObject {
  Q_OBJECT

 private slots:
  void Texts_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, Message message, const char* text) {
      QTest::newRow(name) << message << QString::fromUtf8(text);
    };
    using M = Message;
    row("error title", M::kErrorTitle, "错误提示");
    row("open failed", M::kOpenFailed, "串口被占用或此串口不存在！请更改串口！");
    row("no reply", M::kNoReply, "与主控模块通信失败！");
    row("bad reply", M::kBadReply, "与主控模块通信数据错误！");
    row("channel question", M::kChannelQuestion, "确定将所有的控制卡修改成新的信道吗？");
    row("channel title", M::kChannelQuestionTitle, "信道修改");
    row("volume question", M::kVolumeQuestion, "确定将所有的喇叭修改成相同音量吗？");
    row("volume title", M::kVolumeQuestionTitle, "音量修改");
    row("address question", M::kAddressQuestion,
        "确定将该串口目前连接的所有控制卡修改成相同屏号吗？");
    row("address title", M::kAddressQuestionTitle, "屏号修改");
    // The program's own, in the same words.
    row("no permission", M::kNoPermission,
        "无权打开此串口！请将当前用户加入dialout组，重新登录后再试！");
    row("not open", M::kPortNotOpen, "串口未打开！请先选择可用的串口！");
    row("lost", M::kPortLost, "串口已断开！请检查连接后重新选择串口！");
    row("too long", M::kTextTooLong, "发送内容过长！请减少文字后重新发送！");
    row("control character", M::kControlCharacter, "发送内容含有控制字符！请删除后重新发送！");
    row("no code page", M::kCodePageMissing, "此程序无法转换GBK编码，不能发送文字！");
  }
  void Texts() {
    QFETCH(Message, message);
    QFETCH(QString, text);
    QCOMPARE(Text(message), text);
  }

  void Reports_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("report");
    QTest::newRow("W") << Command::kWindowName << QString::fromUtf8("控制卡255窗口名称(14)");
    QTest::newRow("S") << Command::kInitialContent << QString::fromUtf8("控制卡255初始信息(14)");
    QTest::newRow("D") << Command::kDisplayUpdate << QString::fromUtf8("发送地址255显示信息(14)");
    QTest::newRow("C") << Command::kChannel << QString();
  }
  void Reports() {
    QFETCH(Command, command);
    QFETCH(QString, report);
    QCOMPARE(SentReport(command, "255", 14), report);
  }

  // What is filled in is never read as a place to fill in again.
  void ValuesAreFilledInOnce() {
    QCOMPARE(SentReport(Command::kWindowName, "%2", 7), QString::fromUtf8("控制卡%2窗口名称(7)"));
  }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"
