// SPDX-License-Identifier: MIT
#include "cli/monitor.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTime>

#include "cli/command_line.h"
#include "cli/sender.h"
#include "hall/frame_text.h"
#include "hall/sheet.h"
#include "protocol/frame_decoder.h"
#include "protocol/line.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/port_list.h"

namespace ledcfg::cli {
namespace {

// The local time of day, to the millisecond. The zone's offset is looked up
// once an hour, not for every line: each look-up asks the file system.
QString Now() {
  // The product is 86,400,000, which still fits an int, so a remainder of it can be narrowed for
  // QTime further down.
  constexpr qint64 kDayMs = 24 * 3600 * 1000;
  static QElapsedTimer since_lookup;
  static qint64 offset_ms = 0;
  // isValid() is false until the first start(), so the first call looks the offset up. Both
  // statics are shared by all calls, which is what spares the later lines their look-up for the
  // rest of the hour.
  if (!since_lookup.isValid() || since_lookup.hasExpired(3600 * 1000)) {
    offset_ms = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
    since_lookup.start();
  }
  // The second remainder keeps the result from 0 to 86,399,999 even if the sum were negative.
  // 23:30 UTC is 84,600,000 ms into the day; an offset of two hours adds 7,200,000 and gives
  // 91,800,000, whose remainder is 5,400,000: 01:30:00.000.
  const qint64 of_day =
      ((QDateTime::currentMSecsSinceEpoch() + offset_ms) % kDayMs + kDayMs) % kDayMs;
  return QTime::fromMSecsSinceStartOfDay(int(of_day)).toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Hours past a day go on counting: 25 h is 25:00:00.000.
QString Duration(qint64 ms) {
  // Each unit is an integer division followed by the remainder of the next larger one, except the
  // hours, which have no upper bound. 3,725,042 ms gives 1 h, 62 % 60 = 2 min, 3725 % 60 = 5 s and
  // 42 ms: 01:02:05.042.
  return QStringLiteral("%1:%2:%3.%4")
      .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
      .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

// The argument is parsed once and handed on whole, since the private constructor needs two things
// out of it: the resolver for port_ and the number for the messages of Start().
Monitor::Monitor(const QString& port, MonitorOptions options, Output& out, QTextStream& err)
    : Monitor(ParsePortArgument(port), std::move(options), out, err) {}

Monitor::Monitor(PortArgument port, MonitorOptions options, Output& out, QTextStream& err)
    : options_(std::move(options)),
      out_(out),
      err_(err),
      port_(std::move(port.resolver)),
      link_(port_),
      number_(port.number),
      stream_([this](const QList<FrameStream::Piece>& pieces) { Report(pieces); },
              [this] { return link_.ReadReceived(); }) {
  connect(&link_, &SerialLink::BytesArrived, this, [this] { stream_.Feed(link_.ReadAvailable()); });
  // Noise is told as it comes, in lines of at most kNoisePiece bytes: the
  // rest of a burst when a frame follows it or the line falls silent.
  noise_silence_.setSingleShot(true);
  noise_silence_.setInterval(kSilenceMs);
  connect(&noise_silence_, &QTimer::timeout, this, [this] { ReportNoise(true); });
  connect(&link_, &SerialLink::ConnectionLost, this, &Monitor::OnLost);
  connect(&watch_, &PortWatch::Appeared, this, &Monitor::OnBack);
  connect(&watch_, &PortWatch::NotFollowed, this,
          [this](const QString& why) { err_ << Printable(why) << Qt::endl; });
}

bool Monitor::abandoned() const { return link_.last_outcome() == OpenOutcome::kAbandoned; }

int Monitor::Start() {
  if (!options_.log_path.isEmpty()) {
    // A sheet's rows end in CR LF everywhere; other lines as the system ends them.
    const LogFile::Opened opened = log_.Open(options_.log_path, !options_.csv);
    if (opened != LogFile::Opened::kOk) {
      err_ << "cannot write " << Printable(options_.log_path) << ": " << log_.error() << Qt::endl;
      return opened == LogFile::Opened::kRefused ? kUsage : kFailed;
    }
    logging_ = true;
  }
  link_.OpenPort(number_);
  // As tail -F does, --follow waits for a port not there yet.
  if (!link_.IsOpen() && !(options_.follow && AwaitAtStart())) {
    ReportOpenFailure(link_, number_, err_);
    return kFailed;
  }
  if (options_.csv) {
    WriteStandardOutputAsIs();
    out_.Text(RecordingSheet::Start());
    // A log that goes on from an earlier run has its header.
    if (logging_ && log_.empty()) WriteLog(RecordingSheet::Start());
  }
  if (waiting_at_start_) {
    SayWaiting();
  } else {
    identity_ = IdentityOf(link_.DeviceName());
  }
  return kOk;
}

bool Monitor::WriteLog(const QString& text) {
  if (!logging_) return true;
  if (log_.Write(text.toUtf8())) return true;
  err_ << "cannot write " << Printable(options_.log_path) << ": " << log_.error() << Qt::endl;
  logging_ = false;
  return false;
}

bool Monitor::AwaitAtStart() {
  const QString device = link_.DeviceName();
  const OpenOutcome outcome = link_.last_outcome();
  // A local port that is there and refuses is held by another program,
  // which needs the operator; one that is not there, or a device server
  // that is down, refuses or has no device, may come.
  const bool may_come = outcome == OpenOutcome::kMissing ||
                        (IsNetworkAddress(device) && outcome != OpenOutcome::kAbandoned);
  if (!may_come) return false;
  if (!watch_.AwaitMissing(device, [this] { return link_.ChosenDevice(); })) return false;
  waiting_at_start_ = true;
  return true;
}

void Monitor::SayWaiting() {
  const QString device = link_.DeviceName();
  const QString why = link_.OpenError();
  const QString shown = device.isEmpty() ? QStringLiteral("port %1").arg(number_) : device;
  QJsonObject json{{"device", shown}};
  if (!why.isEmpty()) json.insert("reason", why);
  Emit("waiting",
       QStringLiteral("waiting for %1: %2")
           .arg(Printable(shown),
                why.isEmpty() ? QStringLiteral("it is not there yet") : Printable(why)),
       json, {});
}

void Monitor::OnLost() {
  // What was arriving when the adapter went is cut short, not lost. (A
  // port is closed by the time its loss is told: what it had taken in was
  // read as it came, and the system drops what a hung-up line still held.)
  stream_.Finish();
  ReportNoise(true);
  const QString reason = link_.LossReason();
  const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
  if (!options_.follow) {
    err_ << Text(Message::kPortLost) << why << Qt::endl;
    ended_ = true;
    emit Ended(kFailed);
    return;
  }
  ++losses_;
  away_.start();
  const QString device = link_.DeviceName();
  if (!watch_.Follow(identity_, device)) {
    // What comes back under that name may be another program's: its bytes
    // would be taken away from it.
    err_ << Text(Message::kPortLost) << " (" << device
         << ": nothing tells this device from another that takes its name, so it is not "
            "waited for)"
         << Qt::endl;
    ended_ = true;
    emit Ended(kFailed);
    return;
  }
  QJsonObject json{{"device", device}};
  if (!reason.isEmpty()) json.insert("reason", reason);
  Emit("lost", QStringLiteral("port lost: %1%2; waiting for it to come back").arg(device, why),
       json, {});
}

void Monitor::OnBack(const QString& device, bool moved) {
  watch_.Stop();
  link_.OpenDevice(device);
  if (!link_.IsOpen() && link_.last_outcome() == OpenOutcome::kAbandoned) return;
  // Gone again, or a device server that took the connection and refused
  // it (one restarting, its port still held): the same loss goes on.
  if (!link_.IsOpen() &&
      (link_.last_outcome() != OpenOutcome::kRefused || IsNetworkAddress(device))) {
    watch_.TryAgain();
    return;
  }
  if (!link_.IsOpen()) {
    err_ << "the port came back as " << device << " but does not open" << Qt::endl;
    ended_ = true;
    emit Ended(kFailed);
    return;
  }
  if (waiting_at_start_) {
    // There for the first time: no loss, no time away.
    waiting_at_start_ = false;
    identity_ = IdentityOf(link_.DeviceName());
    Emit("back", QStringLiteral("port there: %1").arg(Printable(device)), {{"device", device}}, {});
    return;
  }
  away_ms_ += away_.elapsed();
  const QString text =
      !moved ? QStringLiteral("port back: %1").arg(device)
      : !identity_.serial_number.isEmpty()
          ? QStringLiteral("port back as %1 (the adapter with serial number %2)")
                .arg(device, identity_.serial_number)
          : QStringLiteral("port back as %1 (the adapter in the same USB socket)").arg(device);
  Emit("back", text, {{"device", device}, {"moved", moved}}, {});
}

// No timer calls this, so a quiet line never brings the hint; the clock is looked at only when
// useless bytes arrive. With noise at 0, 4 and 10.5 s the hint comes at 10.5 s. More noise at 12 s
// adds nothing, until a decoded frame begins a new stretch.
void Monitor::NoFrame() {
  if (!without_frames_.isValid()) without_frames_.start();
  if (hinted_ || !without_frames_.hasExpired(kNoFramesHintMs)) return;
  hinted_ = true;
  ++hints_;
  const QString hint =
      QStringLiteral(
          "hint: the line carries bytes but no frames for %1 s: check that the bus "
          "runs at %2 %3 and that A and B are not swapped")
          .arg(kNoFramesHintMs / 1000)
          .arg(LineSpeedText(), LineFrameText());
  Emit("hint", hint, {{"text", hint}}, {});
}

// Sorts what the stream cut out of the bytes: noise is gathered, everything else is told at once
// through Emit() or Write(). The counters for the summary are kept here and in ReportNoise().
void Monitor::Report(const QList<FrameStream::Piece>& pieces) {
  using Kind = FrameStream::Piece::Kind;
  for (const FrameStream::Piece& piece : pieces) {
    if (piece.kind == Kind::kNoise) {
      // Full lines go out straight away, and the remainder waits in noise_ for more noise, another
      // kind of piece or the silence timer.
      noise_ += piece.bytes;
      ReportNoise(false);
      noise_silence_.start();
      NoFrame();
      continue;
    }
    // Noise that came before this piece is told first, so the lines keep the order of the bytes on
    // the bus.
    ReportNoise(true);
    if (piece.kind == Kind::kIncomplete) {
      ++cut_frames_;
      Emit("incomplete", QStringLiteral("cut short"), {}, piece.bytes);
      NoFrame();
      continue;
    }
    if (piece.kind == Kind::kTooLong) {
      ++bad_frames_;
      const QString problem = TooLongProblem() + QStringLiteral("; the rest was passed over");
      Emit("bad", QStringLiteral("bad frame (%1)").arg(problem),
           {{"problem", problem}, {"problem_code", QLatin1String(kTooLongCode)}}, piece.bytes);
      continue;
    }
    const DecodeOutcome decoded = DecodeFrame(piece.bytes);
    if (!decoded.frame) {
      ++bad_frames_;
      Emit("bad", QStringLiteral("bad frame (%1)").arg(decoded.problem),
           {{"problem", decoded.problem}, {"problem_code", QLatin1String(decoded.problem_code)}},
           piece.bytes);
      NoFrame();
      continue;
    }
    // Any frame that decodes ends the stretch, even one with a wrong check byte: speed and wiring
    // let it through.
    without_frames_.invalidate();
    hinted_ = false;
    const DecodedFrame& frame = *decoded.frame;
    // Keyed by the command letter in a sorted map, so the summary lists the letters in order.
    ++frames_[QChar(frame.entry->letter)];
    // Such a frame is counted under its letter as well, and not among the bad frames.
    if (frame.has_check_byte && !frame.check_ok) ++bad_checks_;
    if (options_.csv) {
      Write(RecordingSheet::Frame(frame, piece.bytes));
      continue;
    }
    // "C channel address=1 channel=23 check=58 ok"
    const QString line = DescribeFrameOnOneLine(frame);
    // The command's word is put in after its letter: "C" from left(1), a space, "channel", then "
    // address=1 channel=23 check=58 ok" from mid(1).
    Emit("frame", line.left(1) + QLatin1Char(' ') + QLatin1String(frame.entry->word) + line.mid(1),
         FrameJson(frame, piece.bytes), piece.bytes);
  }
}

// With a piece of 64 bytes, 150 gathered bytes go out as 64 and 64, and the last 22 stay unless
// `all` is set. An empty buffer prints nothing.
void Monitor::ReportNoise(bool all) {
  while (noise_.size() >= kNoisePiece || (all && !noise_.isEmpty())) {
    const QByteArray line = noise_.left(kNoisePiece);
    noise_.remove(0, line.size());
    noise_bytes_ += line.size();
    Emit("noise", QStringLiteral("noise"), {}, line);
  }
  if (all) noise_silence_.stop();
}

void Monitor::Emit(const QString& kind, const QString& text, QJsonObject json,
                   QByteArrayView bytes) {
  const QString time = Now();
  const bool has_bytes =
      kind != u"lost" && kind != u"back" && kind != u"hint" && kind != u"waiting";
  if (options_.json) {
    json.insert("time", time);
    json.insert("kind", kind);
    if (has_bytes) json.insert("hex", HexLine(bytes));
    Write(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    return;
  }
  const bool with_hex = has_bytes && (kind != u"frame" || options_.raw);
  const QString line =
      time + QLatin1Char(' ') + text + (with_hex ? QLatin1Char(' ') + HexLine(bytes) : QString());
  Write(options_.csv ? RecordingSheet::Comment(line) : line);
}

void Monitor::Write(const QString& line) {
  if (ended_) return;
  // A sheet's rows come with their line ends.
  options_.csv ? out_.Text(line) : out_.Line(line);
  if (!WriteLog(options_.csv ? line : line + u'\n')) {
    ended_ = true;
    emit Ended(kFailed);
    return;
  }
  if (out_.failed()) {
    ended_ = true;
    emit Ended(kFailed);
  }
}

int Monitor::Finish(int code) {
  watch_.Stop();
  // What the line had brought in when the end came is told too.
  if (link_.IsOpen()) stream_.Feed(link_.ReadReceived());
  stream_.Finish();
  ReportNoise(true);
  if (losses_ > 0 && !link_.IsOpen()) away_ms_ += away_.elapsed();
  ended_ = false;  // the summary is told whatever ended the monitor
  int total = 0;
  QStringList per_command;
  QJsonObject frames;
  for (auto i = frames_.cbegin(); i != frames_.cend(); ++i) {
    total += i.value();
    per_command << QStringLiteral("%1 %2").arg(i.key()).arg(i.value());
    frames.insert(i.key(), i.value());
  }
  if (options_.json) {
    QJsonObject summary{
        {"kind", "summary"},  {"frames", frames},          {"bad_check", bad_checks_},
        {"bad", bad_frames_}, {"incomplete", cut_frames_}, {"noise_bytes", noise_bytes_},
        {"hints", hints_}};
    if (options_.follow) {
      summary.insert("lost", losses_);
      summary.insert("away_ms", away_ms_);
    }
    Write(QString::fromUtf8(QJsonDocument(summary).toJson(QJsonDocument::Compact)));
  } else {
    // Beside a sheet, the summary is said on standard error.
    const auto say = [this](const QString& line) {
      options_.csv ? void(err_ << line << Qt::endl) : Write(line);
    };
    say(QStringLiteral("frames: %1%2")
            .arg(total)
            .arg(per_command.isEmpty() ? QString()
                                       : QStringLiteral(" (%1)").arg(per_command.join(", "))));
    say(QStringLiteral("bad check bytes: %1").arg(bad_checks_));
    say(QStringLiteral("bad frames: %1").arg(bad_frames_));
    say(QStringLiteral("cut short: %1").arg(cut_frames_));
    say(QStringLiteral("noise bytes: %1").arg(noise_bytes_));
    say(QStringLiteral("bytes but no frames, hinted: %1").arg(hints_));
    if (options_.follow) {
      say(QStringLiteral("port lost: %1, away %2").arg(losses_).arg(Duration(away_ms_)));
    }
  }
  link_.Release();
  if (logging_ && !log_.Close()) {
    err_ << "cannot write " << Printable(options_.log_path) << ": " << log_.error() << Qt::endl;
    ended_ = true;
  }
  logging_ = false;
  return ended_ || out_.failed() ? qMax(code, int(kFailed)) : code;
}

}  // namespace ledcfg::cli
