#include "cli/sender.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include "cli/frame_text.h"
#include "protocol/master_reply.h"

namespace ledcfg::cli {
namespace {

// At 9600 bit/s ten bits a byte take about 1.04 ms; leave room on top.
int SendTimeoutMs(qsizetype bytes) { return int(1000 + bytes * 3); }

}  // namespace

PortResolver ResolverFor(const QString& port) {
  static const QRegularExpression kListed(QStringLiteral("^COM([1-8])$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch listed = kListed.match(port);
  if (listed.hasMatch()) {
    const int number = listed.captured(1).toInt();
    return [number](int) { return SystemPortFor(number); };
  }
  return [port](int) { return port; };
}

Sender::Sender(const QString& port, QTextStream& out, QTextStream& err)
    : out_(out), err_(err), port_(ResolverFor(port)), link_(port_) {
  QObject::connect(&link_, &SerialLink::ConnectionLost, [this] { lost_ = true; });
}

bool Sender::Open() {
  link_.OpenPort(1);
  if (link_.IsOpen()) return true;
  err_ << OpenFailedText() << Qt::endl;
  return false;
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
  if (!link_.WriteStep(built.frame) || !link_.WaitUntilSent(SendTimeoutMs(built.frame.size()))) {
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
