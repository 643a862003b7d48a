// SPDX-License-Identifier: MIT
#include "cli/sender.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "hall/frame_text.h"
#include "protocol/master_reply.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/end_requests.h"
#include "serial/line_settings.h"

namespace ledcfg::cli {

QString PortProblem(const char* program, const Arguments& arguments) {
  if (!arguments.Has("port")) {
    return QStringLiteral("%1 needs --port (COM1..COM8 or a device)").arg(QLatin1String(program));
  }
  const QString port = arguments.Value("port");
  if (port.isEmpty()) {
    return QStringLiteral("--port \"\" names no port: give COM1..COM8 or a device");
  }
  if (IsNetworkAddress(port)) return NetworkAddressProblem(port);
  return {};
}
namespace {

constexpr int kWaitStepMs = 200;
// What the end of a frame is given past its line time, for the adapter's
// and the server's own queues.
constexpr int kFinishGraceMs = 300;

// A frame written but not confirmed may be on the bus, or part of it: a
// device server that went away says nothing of what it passed on.
constexpr char kNotConfirmed[] = " not confirmed: it may have reached the bus, whole or in part: ";

// Frames that take longer than this on the line show their progress.
constexpr qint64 kProgressAfterMs = 1000;

}  // namespace

Sender::Sender(const QString& port, Output& out, QTextStream& err)
    : Sender(ParsePortArgument(port), out, err) {}

Sender::Sender(PortArgument port, Output& out, QTextStream& err)
    : out_(out), err_(err), port_(std::move(port.resolver)), link_(port_), number_(port.number) {
  QObject::connect(&link_, &SerialLink::ConnectionLost, [this] { lost_ = true; });
}

QString TimeLeft(qint64 ms) {
  if (ms < 1000) return QStringLiteral("under a second left");
  const qint64 seconds = (ms + 999) / 1000;
  if (seconds < 120) return QStringLiteral("about %1 s left").arg(seconds);
  return QStringLiteral("about %1 min left").arg((seconds + 59) / 60);
}

bool OpenReporting(SerialLink& link, int number, QTextStream& err) {
  link.OpenPort(number);
  if (link.IsOpen()) return true;
  ReportOpenFailure(link, number, err);
  return false;
}

void ReportOpenFailure(SerialLink& link, int number, QTextStream& err) {
  if (link.last_outcome() == OpenOutcome::kAbandoned) {
    err << "asked to end while " << Printable(link.DeviceName()) << " was being opened" << Qt::endl;
    return;
  }
  // A device server is no local port held or missing: its own words say
  // what it did.
  const QString failure = IsNetworkAddress(link.DeviceName()) ? Text(Message::kServerCannotUse)
                                                              : link.OpenFailureText();
  if (link.DeviceName().isEmpty()) {
    const qsizetype ports = SystemPorts().size();
    err << failure << " (no device is port " << number << ": this system has " << ports
        << (ports == 1 ? " serial port" : " serial ports") << "; 'ledcfg-cli ports' lists them)"
        << Qt::endl;
  } else {
    // The window's words cover both; here the program says which it was.
    const bool server = IsNetworkAddress(link.DeviceName());
    QString why;
    switch (link.last_outcome()) {
      case OpenOutcome::kMissing:
        why = server ? QStringLiteral("no device server answers there")
                     : QStringLiteral("no such device");
        break;
      case OpenOutcome::kRefused:
        // A device server's refusal speaks for itself.
        if (!server) why = QStringLiteral("held by another program, or not working");
        break;
      case OpenOutcome::kNoPermission:
      case OpenOutcome::kOpened:
      case OpenOutcome::kAbandoned:
        break;
    }
    const QString system = link.OpenError();
    if (!system.isEmpty()) why += (why.isEmpty() ? QString() : QStringLiteral(": ")) + system;
    err << failure << " (" << Printable(link.DeviceName())
        << (why.isEmpty() ? QString() : ": " + Printable(why)) << ")" << Qt::endl;
  }
}

bool Sender::Open() {
  opened_ = OpenReporting(link_, number_, err_);
  return opened_;
}

std::optional<qint64> Sender::WaitUntilSent(qint64 frame_size, const QString& where) {
  const bool long_frame = show_progress_ && LineTimeMs(frame_size) > kProgressAfterMs;
  const bool progress = long_frame || !status_.isEmpty();
  // A line that takes nothing keeps its queue where it is; one that counts
  // down its line time with an empty queue is still carrying the frame.
  qint64 queued = link_.QueuedBytes();
  QDeadlineTimer stalled(kStallMs);
  // An end asked for before the frame was written lets it go out whole too.
  bool finishing_said = false;
  // Once an end is asked for, the frame's line time is all it is given.
  QDeadlineTimer finish_by(QDeadlineTimer::Forever);
  auto went_out = [&] {
    return qMax<qint64>(0, frame_size - qMin(link_.BytesToSend(), frame_size));
  };
  while (link_.IsOpen() && !link_.AllSent()) {
    if (stalled.hasExpired() || EndRequests() > 1 || finish_by.hasExpired()) return went_out();
    if (EndRequested() && !finishing_said) {
      if (progress) out_.EndProgress();
      finishing_said = true;
      finish_by.setRemainingTime(SayFinishing(where));
    }
    if (progress) {
      const qint64 left = link_.BytesToSend();
      QStringList shown;
      if (!status_.isEmpty()) {
        shown << QStringLiteral("%1, %2").arg(status_, TimeLeft(LineTimeMs(left) + after_ms_));
      }
      if (long_frame) {
        shown << Text(Message::kSending, QString::number(went_out()), QString::number(frame_size),
                      QString::number((LineTimeMs(left) + 999) / 1000));
      }
      out_.Progress(shown.join(QStringLiteral("; ")));
    }
    // A step of the wait: the loop looks at what it left.
    static_cast<void>(link_.WaitUntilSent(kWaitStepMs));
    QCoreApplication::processEvents();
    const qint64 now_queued = link_.QueuedBytes();
    if (now_queued < queued || now_queued == 0) stalled.setRemainingTime(kStallMs);
    queued = now_queued;
  }
  // The progress line goes again, so that what follows starts clean.
  if (progress) out_.EndProgress();
  if (link_.IsOpen()) return std::nullopt;
  return went_out();
}

qint64 Sender::SayFinishing(const QString& where) {
  const qint64 busy_ms = link_.LineBusyMs();
  // The line time is over and bytes are still queued: the far end (a
  // device server that stopped reading) takes no more, and a longer wait
  // would not bring them out.
  if (busy_ms == 0) {
    err_ << where
         << QStringLiteral(
                "asked to end: the frame's line time is over but the far end has not taken all "
                "of it; it is given %1 s more")
                .arg(kFinishGraceMs / 1000.0)
         << Qt::endl;
  } else {
    // A frame cut short is joined by the device to the next one it gets.
    err_ << where
         << QStringLiteral(
                "asked to end: the frame on the line is let finish (%1 s more; ask again to cut "
                "it short)")
                .arg((busy_ms + 999) / 1000)
         << Qt::endl;
  }
  return busy_ms + kFinishGraceMs;
}

ExitCode Sender::Lost(const QString& where, const QString& which, bool written) {
  // A device server says more than that it went: what it did. A port that
  // was open and is not has been lost, whether or not that was said yet.
  const bool lost = lost_ || opened_;
  const QString reason = lost ? link_.LossReason() : QString();
  if (!reason.isEmpty()) {
    err_ << where << which << (written ? kNotConfirmed : " not taken: ") << Printable(reason)
         << Qt::endl;
  } else {
    err_ << where << Text(lost ? Message::kPortLost : Message::kPortNotOpen) << Qt::endl;
  }
  return kFailed;
}

ExitCode Sender::Send(const CheckedCommand& command, const QString& where, const QString& which) {
  const BuiltCommand& built = command.built;
  if (!link_.IsOpen()) return Lost(where, which, false);
  if (built.unmappable > 0) err_ << where << UnmappableWarning(built.unmappable) << Qt::endl;
  link_.ResetStep();
  if (!link_.WriteStep(built.frame)) return Lost(where, which, false);
  // The master module's answer is due within its window from the write, as
  // in the window.
  QElapsedTimer since_write;
  since_write.start();
  if (const std::optional<qint64> went_out = WaitUntilSent(built.frame.size(), where)) {
    return NotSent(*went_out, built.frame.size(), where, which);
  }
  // On the line means the far end has it: a server that closed the
  // connection meanwhile did not pass it on.
  if (!link_.StillOpen()) return Lost(where, which, true);
  if (!link_.TellsWhatWasTaken() && !said_cannot_tell_) {
    said_cannot_tell_ = true;
    err_ << where
         << "note: this system does not tell whether the device server has acknowledged the "
            "bytes; sent means the system took them and the connection stands"
         << Qt::endl;
  }
  out_.Line(HexLine(built.frame), true);
  const QString report =
      SentReport(command.command, command.fields[Field::kTargetAddress], built.text_bytes);
  if (!report.isEmpty()) out_.Line(report, true);

  if (!SpecOf(command.command).awaits_reply) return kOk;
  if (!Pause(int(qMax<qint64>(0, reply_wait_ms_ - since_write.elapsed())))) {
    err_ << where << "ended before the master module's answer was due" << Qt::endl;
    return kFailed;
  }
  // The port may have gone while the answer was awaited: that is no silence
  // of the module.
  if (!link_.StillOpen()) return Lost(where, which, true);
  return CheckAnswer(command, where);
}

ExitCode Sender::Settle(const QString& where) {
  const std::optional<NetworkAddress> address = ParseNetworkAddress(link_.DeviceName());
  if (!address || address->scheme->settle_ms == 0) return kOk;
  // Asked to end meanwhile: the frames were sent, and nothing more is.
  if (!Pause(address->scheme->settle_ms) || link_.StillOpen()) return kOk;
  const QString reason = link_.LossReason();
  err_ << where << "the last frame" << kNotConfirmed
       << Printable(reason.isEmpty() ? QStringLiteral("the device server closed the connection")
                                     : reason)
       << Qt::endl;
  return kFailed;
}

ExitCode Sender::NotSent(qint64 went_out, qint64 size, const QString& where, const QString& which) {
  if (!link_.IsOpen()) return Lost(where, which, true);
  if (EndRequests() > 1) {
    link_.ReleaseNow();
    // What left is told by the line's time, which no queue confirms.
    err_ << where << "cut short at the second request to end: about " << went_out << " of " << size
         << " bytes went out, and the device takes them as part of the next frame it gets"
         << Qt::endl;
  } else if (EndRequested()) {
    // The frame was given its line time and a moment more, no longer.
    link_.ReleaseNow();
    err_ << where << which << kNotConfirmed << "asked to end, and the far end had taken "
         << went_out << " of " << size << " bytes when its line time was over" << Qt::endl;
  } else if (IsNetworkAddress(link_.DeviceName())) {
    err_ << where << which << kNotConfirmed << "the device server confirmed nothing more for "
         << kStallMs / 1000 << " s (" << went_out << " of " << size << " bytes confirmed)"
         << Qt::endl;
  } else {
    err_ << where << "the line took nothing for " << kStallMs / 1000 << " s: " << went_out << " of "
         << size << " bytes of the frame went out" << Qt::endl;
  }
  return kFailed;
}

ExitCode Sender::CheckAnswer(const CheckedCommand& command, const QString& where) {
  const MasterReply reply = CheckMasterReply(link_.ReadReceived(), command.built.frame);
  if (reply.outcome != MasterReply::Outcome::kChannel) {
    err_ << where << ReplyErrorText(reply.outcome) << Qt::endl;
    return kFailed;
  }
  out_.Line(QStringLiteral("channel %1").arg(reply.channel), true);
  if (reply.channel < kMasterChannelLo || reply.channel > kMasterChannelHi) {
    err_ << where
         << QStringLiteral(
                "note: channel %1 is outside the %2 to %3 that a master module holds "
                "and the window lists")
                .arg(reply.channel)
                .arg(kMasterChannelLo)
                .arg(kMasterChannelHi)
         << Qt::endl;
  }
  if (reply.only_the_frame_sent) {
    err_ << where
         << "note: exactly the frame sent came back; an adapter that echoes its own "
            "transmission looks the same ('ledcfg-cli check' tells them apart)"
         << Qt::endl;
  }
  // The module took another channel than the one it was sent: say so.
  const std::optional<int> sent = CheckNumber(Field::kChannel, command.fields[Field::kChannel]);
  if (command.command == Command::kMasterWrite && sent && reply.channel != *sent) {
    err_ << where
         << Text(Message::kOtherChannel, QString::number(reply.channel), QString::number(*sent))
         << Qt::endl;
    return kFailed;
  }
  return kOk;
}

bool Sender::Pause(int ms) {
  if (ms <= 0) return !EndRequested();
  QEventLoop loop;
  // Never shorter than asked: a coarse timer may end up to 5% early.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  const QMetaObject::Connection ended = OnEndRequested(&loop, [&loop] { loop.quit(); });
  if (!EndRequested()) loop.exec();
  QObject::disconnect(ended);
  return !EndRequested();
}

}  // namespace ledcfg::cli
