// SPDX-License-Identifier: MIT
// The real boxes behind the window's Dialogs: each is found on the screen as
// the active modal box and answered as an operator would.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "panel/dialogs.h"

using namespace ledcfg;

Q_DECLARE_METATYPE(std::function<void(QMessageBox&)>)

namespace {

using Answer = std::function<void(QMessageBox&)>;

struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QStringList buttons;
};

// Waits for the box to come up, notes what it shows, and answers it.
void AnswerWhenShown(Seen& seen, Answer answer) {
  QTimer::singleShot(20, [&seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return AnswerWhenShown(seen, answer);
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    answer(*box);
  });
}

void Click(QMessageBox& box, QMessageBox::StandardButton which) {
  QTest::mouseClick(box.button(which), Qt::LeftButton);
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT

 private slots:
  // Closed by the window when what it says no longer holds.
  void AnErrorBoxClosedByTheWindow() {
    MessageBoxDialogs dialogs;
    Seen seen;
    AnswerWhenShown(seen, [&dialogs](QMessageBox&) { dialogs.CloseError(); });
    dialogs.ShowError(QString::fromUtf8("串口已断开！"));
    QCOMPARE(seen.text, QString::fromUtf8("串口已断开！"));
    QVERIFY(!QApplication::activeModalWidget());
    // With no box up, there is nothing to close.
    dialogs.CloseError();
  }

  void ErrorBox() {
    MessageBoxDialogs dialogs;
    Seen seen;
    AnswerWhenShown(seen, [](QMessageBox& box) { Click(box, QMessageBox::Ok); });
    dialogs.ShowError(QString::fromUtf8("与主控模块通信失败！"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QString::fromUtf8("错误提示"));
    QCOMPARE(seen.text, QString::fromUtf8("与主控模块通信失败！"));
    QCOMPARE(seen.buttons.size(), 1);
  }

  // Qt's own words for the standard buttons, as the boxes install them.
  void StandardButtonsSpeakChinese() {
    QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_zh_CN.qm")),
             "needs Qt's Chinese translations (qt6-translations-l10n), as scripts/bootstrap.sh "
             "installs");
    MessageBoxDialogs dialogs;
    Seen seen;
    AnswerWhenShown(seen, [](QMessageBox& box) { Click(box, QMessageBox::Cancel); });
    dialogs.Confirm(QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？"),
                    QString::fromUtf8("信道修改"));
    seen.buttons.sort();
    QCOMPARE(seen.buttons, (QStringList{QString::fromUtf8("取消"), QString::fromUtf8("确定")}));
  }

  // Only OK sends to every device; every other way out of the box is a no.
  void Confirm_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("OK") << Answer([](QMessageBox& box) { Click(box, QMessageBox::Ok); }) << true;
    QTest::newRow("Cancel") << Answer([](QMessageBox& box) { Click(box, QMessageBox::Cancel); })
                            << false;
    QTest::newRow("Escape") << Answer([](QMessageBox& box) {
      QTest::keyClick(&box, Qt::Key_Escape);
    }) << false;
    QTest::newRow("closed") << Answer([](QMessageBox& box) { box.close(); }) << false;
  }
  void Confirm() {
    QFETCH(Answer, answer);
    QFETCH(bool, confirmed);
    MessageBoxDialogs dialogs;
    Seen seen;
    AnswerWhenShown(seen, answer);
    const bool result = dialogs.Confirm(QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？"),
                                        QString::fromUtf8("信道修改"));
    QCOMPARE(result, confirmed);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.title, QString::fromUtf8("信道修改"));
    QCOMPARE(seen.text, QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？"));
    QCOMPARE(seen.buttons.size(), 2);
  }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
