// SPDX-License-Identifier: MIT
#include "protocol/messages.h"

#include "protocol/line.h"

namespace ledcfg {
namespace {

// One row of the message table. The text is found by position alone; the message is stored beside
// it so that the order can be checked at compile time and again by the assertion in Text.
struct Entry {
  Message message;
  // UTF-16 literal ended by a null. It may hold two kinds of marks: {line}, {speed} and {frame},
  // which WithLine fills in on every lookup, and %1 to %3, which only the longer Text overload
  // fills in.
  const char16_t* text;
};

// clang-format off
constexpr Entry kMessages[] = {
  {Message::kNone,                 u""},
  {Message::kErrorTitle,           u"错误提示"},
  {Message::kOpenFailed,           u"串口被占用或此串口不存在！请更改串口！"},
  {Message::kNoPermission,         u"无权打开此串口！请将当前用户加入dialout组，重新登录后再试！"},
  {Message::kPortNotOpen,          u"串口未打开！请先选择可用的串口！"},
  {Message::kPortLost,             u"串口已断开！请检查连接后重新选择串口！"},
  {Message::kPortLostFollowed,     u"串口已断开！请检查连接，适配器插回后将自动重新连接。"},
  {Message::kNoReply,              u"与主控模块通信失败！"},
  {Message::kBadReply,             u"与主控模块通信数据错误！"},
  {Message::kTextTooLong,          u"发送内容过长！请减少文字后重新发送！"},
  {Message::kControlCharacter,     u"发送内容含有控制字符！请删除后重新发送！"},
  {Message::kCodePageMissing,      u"此程序无法转换GBK编码，不能发送文字！"},
  {Message::kChannelQuestion,      u"确定将所有的控制卡修改成新的信道吗？"},
  {Message::kChannelQuestionTitle, u"信道修改"},
  {Message::kVolumeQuestion,       u"确定将所有的喇叭修改成相同音量吗？"},
  {Message::kVolumeQuestionTitle,  u"音量修改"},
  {Message::kAddressQuestion,      u"确定将该串口目前连接的所有控制卡修改成相同屏号吗？"},
  {Message::kAddressQuestionTitle, u"屏号修改"},
  {Message::kWindowNameReport,     u"控制卡%1窗口名称(%2)"},
  {Message::kInitialReport,        u"控制卡%1初始信息(%2)"},
  {Message::kDisplayReport,        u"发送地址%1显示信息(%2)"},
  {Message::kFieldRange,           u"%1必须是%2到%3之间的整数！"},
  {Message::kOtherChannel,         u"主控模块回复的信道是%1，不是%2！"},
  {Message::kChannelNotListed,     u"主控模块回复的信道是%1，信道列表中没有此信道！"},
  {Message::kUnmappable,           u"警告：%1个字符无法用GBK表示，已按“?”发送"},
  {Message::kSending,              u"发送中 %1/%2 字节，剩余约%3秒"},
  {Message::kServerUnusable,       u"无法连接设备服务器！设备服务器恢复后将自动重新连接。"},
  {Message::kServerLost,           u"与设备服务器的连接已断开！设备服务器恢复后将自动重新连接。"},
  {Message::kServerNameNotFound,   u"找不到此主机名"},
  {Message::kServerRefused,        u"设备服务器拒绝连接"},
  {Message::kServerNoAnswer,       u"设备服务器没有应答"},
  {Message::kServerClosed,         u"设备服务器关闭了连接"},
  {Message::kServerSaid,           u"设备服务器回复：%1"},
  {Message::kServerSettings,       u"设备服务器不能按{line}设置串口"},
  {Message::kServerProtocol,       u"设备服务器回答了未提出的问题"},
  {Message::kServerHeld,           u"另一个程序正在使用此端口"},
  {Message::kServerCannotUse,      u"无法使用设备服务器！"},
  {Message::kFileMenu,              u"文件"},
  {Message::kHallOpen,              u"打开大厅…"},
  {Message::kHallRecent,            u"最近打开"},
  {Message::kHallRecentNone,        u"（无）"},
  {Message::kHallQuit,              u"退出"},
  {Message::kHallOpenTitle,         u"打开大厅"},
  {Message::kHallFilter,            u"大厅文件 (*.txt *.csv *.tsv *.xlsx);;所有文件 (*)"},
  {Message::kHallTitle,             u"发送大厅 — %1"},
  {Message::kHallSend,              u"开始发送"},
  {Message::kHallStop,              u"停止"},
  {Message::kHallReload,            u"重新载入"},
  {Message::kHallSave,              u"保存记录…"},
  {Message::kHallSaveFilter,        u"工作簿 (*.xlsx);;表格 (*.csv)"},
  {Message::kHallColumns,           u"行|命令|地址|内容|文本|帧|时间（毫秒）|结果"},
  {Message::kHallInfo,              u"%1，共 %2 条命令，约 %3 秒"},
  {Message::kHallProblems,          u"%1 处有错：改正文件后重新载入，才能发送"},
  {Message::kHallNoCommand,         u"文件中没有命令"},
  {Message::kHallUnreadable,        u"无法读取此文件：%1"},
  {Message::kHallProgress,          u"第 %1 行，共 %2 条命令，约 %3 秒"},
  {Message::kHallBroadcast,         u"大厅中有发往所有设备（地址0）的命令，确定全部发送吗？"},
  {Message::kHallOnTheLine,         u"发送中"},
  {Message::kHallSent,              u"已发送"},
  {Message::kHallAnswer,            u"已发送，主控信道 %1"},
  {Message::kHallNotSent,           u"未发送"},
  {Message::kHallNotWhole,          u"帧未全部发出，线路停止接收"},
  {Message::kHallEcho,              u"只收到发出的帧：可能是适配器的回显"},
  {Message::kHallSummary,           u"已发送 %1 条，未发送 %2 条，主控回复 %3 条"},
  {Message::kHallStopped,           u"已停止。"},
  {Message::kHallFailed,            u"在第 %1 行失败：%2"},
  {Message::kHallCloseQuestion,     u"大厅正在发送。停止发送并关闭吗？"},
  {Message::kHallSaveFailed,        u"无法保存记录：%1"},
  {Message::kHallRecordName,        u"%1-记录"},
  {Message::kServerMenu,            u"连接设备服务器…"},
  {Message::kServerMenuTitle,       u"连接设备服务器"},
  {Message::kServerAsk,             u"设备服务器的地址（rfc2217://主机:端口 或 tcp://主机:端口），COM1 将代表它："},
  {Message::kServerAddressBad,      u"设备服务器的地址无效：%1"},
  {Message::kPortStandsFor,         u"%1 代表 %2"},
  {Message::kEchoOnly,              u"只收到与发出的帧相同的字节：可能是适配器的回显，没有主控模块回答；也可能是主控模块的信道正是%1。"},
};
// clang-format on

constexpr bool InOrder() {
  for (int i = 0; i < int(std::size(kMessages)); ++i) {
    // With kNoPermission (3) and kPortNotOpen (4) swapped, i = 3 finds message 4 and the build
    // stops. A row left out in the middle shifts those after it and is caught here too.
    if (int(kMessages[i].message) != i) return false;
  }
  // The loop sees only the rows that exist, so rows missing at the end would pass it. kCount is
  // the number of real messages because the enumerators count up from 0 without explicit values.
  return std::size(kMessages) == int(Message::kCount);
}
// A text is found by its message's number: one out of place is another's.
static_assert(InOrder(), "the message table has one row for each message, in their order");

}  // namespace

// Looks the text up by index, without a search. The message must be below kCount, since kCount
// itself would index one past the last row.
QString Text(Message message) {
  const Entry& entry = kMessages[int(message)];
  Q_ASSERT(entry.message == message);
  // The line's settings go in here, before any caller's value does, so a value that happens to
  // hold "{line}" is shown as it is.
  return WithLine(QString::fromUtf16(entry.text));
}

// Marks may stand in any order and repeat. One whose argument was left out is replaced by the
// empty default and disappears. kFieldRange with "X", "1" and "9" gives "X必须是1到9之间的整数！".
QString Text(Message message, const QString& a, const QString& b, const QString& c) {
  const QString text = Text(message);
  // One pass, so that a value holding "%2" is never filled in itself.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The bounds test keeps a '%' at the very end from reading past the text. Just one digit is
    // read, so "%12" is the first value followed by '2', whereas QString::arg would take it as
    // marker 12. Any other '%', as in "%4", is copied unchanged.
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'3') {
      out += text[i + 1] == u'1' ? a : text[i + 1] == u'2' ? b : c;
      // Steps over the digit, and the loop's own step then leaves the mark: in "%1/%2", i goes
      // from 0 to 1 here and on to the '/' at 2.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace ledcfg
