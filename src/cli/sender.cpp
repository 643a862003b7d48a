#include "cli/sender.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "cli/frame_text.h"
#include "protocol/master_reply.h"
#include "serial/line_settings.h"

namespace ledcfg::cli {
namespace {

// Frames queued ahead may hold the line for a long time, so the wait is not
// bounded by the frame's own size but by the line making no progress at all.
constexpr int kStallMs = 5000;
constexpr int kWaitStepMs = 200;

// Frames that take longer than this on the line show their progress.
constexpr qint64 kProgressAfterMs = 1000;

}  // namespace

Sender::Sender(const QString& port, QTextStream& out, QTextStream& err)
    : Sender(ParsePortArgument(port), out, err) {}

Sender::Sender(PortArgument port, QTextStream& out, QTextStream& err)
    : out_(out), err_(err), port_(std::move(port.resolver)), link_(port_), number_(port.number) {
  QObject::connect(&link_, &SerialLink::ConnectionLost, [this] { lost_ = true; });
}

bool OpenReporting(SerialLink& link, int number, QTextStream& err) {
  QString failure;
  const QMetaObject::Connection noted = QObject::connect(
      &link, &SerialLink::OpenFailed, [&failure](const QString& text) { failure = text; });
  link.OpenPort(number);
  QObject::disconnect(noted);
  if (link.IsOpen()) return true;
  err << failure << " (" << link.DeviceName() << ")" << Qt::endl;
  return false;
}

bool Sender::Open() { return OpenReporting(link_, number_, err_); }

bool Sender::WaitUntilSent(qint64 frame_size) {
  const bool progress = show_progress_ && LineTimeMs(frame_size) > kProgressAfterMs;
  qint64 left = link_.BytesToSend();
  QDeadlineTimer stalled(kStallMs);
  bool sent = false;
  while (!sent && link_.IsOpen() && !stalled.hasExpired()) {
    if (progress) {
      const qint64 done = qMax<qint64>(0, frame_size - qMin(left, frame_size));
      err_ << "\r"
           << QStringLiteral("发送中 %1/%2 字节，剩余约%3秒")
                  .arg(done)
                  .arg(frame_size)
                  .arg((LineTimeMs(left) + 999) / 1000)
           << Qt::flush;
    }
    sent = link_.WaitUntilSent(kWaitStepMs);
    const qint64 now_left = link_.BytesToSend();
    if (now_left < left) stalled.setRemainingTime(kStallMs);
    left = now_left;
  }
  // The progress line goes again, so that what follows starts clean.
  if (progress) err_ << "\r\x1b[K" << Qt::flush;
  return sent;
}

ExitCode Sender::Send(const CommandLine& line) {
  const CommandResult result = BuildCommand(line.command, line.fields);
  if (const auto* error = std::get_if<CommandError>(&result)) {
    err_ << ErrorText(*error) << Qt::endl;
    return kUsage;
  }
  const BuiltCommand& built = std::get<BuiltCommand>(result);
  if (!link_.IsOpen()) {
    err_ << (lost_ ? PortLostText() : PortNotOpenText()) << Qt::endl;
    return kFailed;
  }
  if (built.unmappable > 0) err_ << UnmappableWarning(built.unmappable) << Qt::endl;
  link_.ResetStep();
  if (!link_.WriteStep(built.frame) || !WaitUntilSent(built.frame.size())) {
    err_ << (lost_ || !link_.IsOpen() ? PortLostText() : PortNotOpenText()) << Qt::endl;
    return kFailed;
  }
  out_ << HexLine(built.frame) << Qt::endl;
  const QString report = SentReport(line.command, line.fields.target_address, built.text_bytes);
  if (!report.isEmpty()) out_ << report << Qt::endl;

  if (line.command != Command::kMasterRead && line.command != Command::kMasterWrite) return kOk;
  Pause(kReplyWaitMs);
  const MasterReply reply = CheckMasterReply(link_.ReadAvailable());
  if (reply.outcome != MasterReply::Outcome::kChannel) {
    err_ << ReplyErrorText(reply.outcome) << Qt::endl;
    return kFailed;
  }
  out_ << "channel " << reply.channel << Qt::endl;
  // The module took another channel than the one it was sent: say so.
  const std::optional<int> sent = CheckField(Field::kChannel, line.fields.channel);
  if (line.command == Command::kMasterWrite && sent && reply.channel != *sent) {
    err_ << QStringLiteral("主控模块回复的信道是%1，不是%2！").arg(reply.channel).arg(*sent)
         << Qt::endl;
    return kFailed;
  }
  return kOk;
}

void Sender::Pause(int ms) {
  QEventLoop loop;
  // Never shorter than asked: a coarse timer may end up to 5% early.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

std::optional<QString> UnconfirmedBroadcast(const CommandLine& line, bool yes) {
  if (yes) return std::nullopt;
  const CommandResult result = BuildCommand(line.command, line.fields);
  const auto* built = std::get_if<BuiltCommand>(&result);
  if (!built || !AsksBeforeBroadcast(*built, line.command)) return std::nullopt;
  return BroadcastQuestionOf(line.command).text;
}

}  // namespace ledcfg::cli
