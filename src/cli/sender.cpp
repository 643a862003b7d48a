#include "cli/sender.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "cli/frame_text.h"
#include "protocol/master_reply.h"
#include "serial/line_settings.h"

namespace ledcfg::cli {
namespace {

// A frame's line time with room for a slow driver and a busy machine.
int SendTimeoutMs(qint64 bytes) { return int(1000 + LineTimeMs(bytes) * 3); }

// Frames that take longer than this on the line show their progress.
constexpr qint64 kProgressAfterMs = 1000;
constexpr int kProgressStepMs = 200;

}  // namespace

Sender::Sender(const QString& port, QTextStream& out, QTextStream& err)
    : Sender(ParsePortArgument(port), out, err) {}

Sender::Sender(PortArgument port, QTextStream& out, QTextStream& err)
    : out_(out), err_(err), port_(std::move(port.resolver)), link_(port_), number_(port.number) {
  QObject::connect(&link_, &SerialLink::ConnectionLost, [this] { lost_ = true; });
  QObject::connect(&link_, &SerialLink::OpenFailed,
                   [this](const QString& text) { open_failure_ = text; });
}

bool Sender::Open() {
  link_.OpenPort(number_);
  if (link_.IsOpen()) return true;
  err_ << open_failure_ << " (" << link_.DeviceName() << ")" << Qt::endl;
  return false;
}

bool Sender::WaitUntilSent(qint64 frame_size) {
  const int timeout_ms = SendTimeoutMs(frame_size);
  if (!show_progress_ || LineTimeMs(frame_size) <= kProgressAfterMs) {
    return link_.WaitUntilSent(timeout_ms);
  }
  QDeadlineTimer deadline(timeout_ms);
  bool sent = false;
  while (!sent && link_.IsOpen() && !deadline.hasExpired()) {
    const qint64 left = link_.BytesToSend();
    err_ << "\r"
         << QStringLiteral("发送中 %1/%2 字节，剩余约%3秒")
                .arg(frame_size - left)
                .arg(frame_size)
                .arg((LineTimeMs(left) + 999) / 1000)
         << Qt::flush;
    sent = link_.WaitUntilSent(kProgressStepMs);
  }
  // The progress line goes again, so that what follows starts clean.
  err_ << "\r\x1b[K" << Qt::flush;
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
  return kOk;
}

void Sender::Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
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
