#include "cli/monitor.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTime>

#include "cli/frame_text.h"
#include "cli/sender.h"
#include "protocol/frame_decoder.h"

namespace ledcfg::cli {

Monitor::Monitor(const QString& port, MonitorOptions options, QTextStream& out, QTextStream& err)
    : Monitor(ParsePortArgument(port), std::move(options), out, err) {}

Monitor::Monitor(PortArgument port, MonitorOptions options, QTextStream& out, QTextStream& err)
    : options_(std::move(options)),
      out_(out),
      err_(err),
      port_(std::move(port.resolver)),
      link_(port_),
      number_(port.number),
      stream_([this](const QList<FrameStream::Piece>& pieces) { Report(pieces); },
              [this] { return link_.ReadReceived(); }) {
  connect(&link_, &SerialLink::BytesArrived, this, [this] { stream_.Feed(link_.ReadAvailable()); });
  // Noise is one line per burst: shown when a frame follows it or the line
  // falls silent.
  noise_silence_.setSingleShot(true);
  noise_silence_.setInterval(kSilenceMs);
  connect(&noise_silence_, &QTimer::timeout, this, &Monitor::ReportNoise);
  connect(&link_, &SerialLink::ConnectionLost, this, [this] {
    err_ << PortLostText() << Qt::endl;
    QCoreApplication::exit(kFailed);
  });
}

bool Monitor::Start() {
  if (!options_.log_path.isEmpty()) {
    log_file_.setFileName(options_.log_path);
    if (!log_file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
      err_ << "cannot write " << options_.log_path << ": " << log_file_.errorString() << Qt::endl;
      return false;
    }
    log_.setDevice(&log_file_);
  }
  return OpenReporting(link_, number_, err_);
}

void Monitor::Report(const QList<FrameStream::Piece>& pieces) {
  for (const FrameStream::Piece& piece : pieces) {
    if (piece.kind == FrameStream::Piece::Kind::kNoise) {
      noise_ += piece.bytes;
      noise_silence_.start();
      continue;
    }
    ReportNoise();
    if (piece.kind == FrameStream::Piece::Kind::kIncomplete) {
      ++cut_frames_;
      Emit("incomplete", QStringLiteral("cut short"), {}, piece.bytes);
      continue;
    }
    const DecodeOutcome decoded = DecodeFrame(piece.bytes);
    if (!decoded.frame) {
      ++bad_frames_;
      Emit("bad", QStringLiteral("bad frame (%1)").arg(decoded.problem),
           {{"problem", decoded.problem}}, piece.bytes);
      continue;
    }
    const DecodedFrame& frame = *decoded.frame;
    ++frames_[QChar(LetterOf(frame.command))];
    if (frame.has_check_byte && !frame.check_ok) ++bad_checks_;
    // "C channel address=1 channel=23 check=58 ok"
    const QString line = DescribeFrameOnOneLine(frame);
    Emit("frame", line.left(1) + QLatin1Char(' ') + WordOf(frame.command) + line.mid(1),
         FrameJson(frame, piece.bytes), piece.bytes);
  }
}

void Monitor::ReportNoise() {
  noise_silence_.stop();
  if (noise_.isEmpty()) return;
  noise_bytes_ += noise_.size();
  Emit("noise", QStringLiteral("noise"), {}, noise_);
  noise_.clear();
}

void Monitor::Emit(const QString& kind, const QString& text, QJsonObject json,
                   const QByteArray& bytes) {
  const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  if (options_.json) {
    json.insert("time", time);
    json.insert("kind", kind);
    json.insert("hex", HexLine(bytes));
    Write(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    return;
  }
  const bool with_hex = kind != u"frame" || options_.raw;
  Write(time + QLatin1Char(' ') + text +
        (with_hex ? QLatin1Char(' ') + HexLine(bytes) : QString()));
}

void Monitor::Write(const QString& line) {
  out_ << line << Qt::endl;
  if (log_.device()) log_ << line << Qt::endl;
}

void Monitor::PrintSummary() {
  ReportNoise();
  int total = 0;
  QStringList per_command;
  QJsonObject frames;
  for (auto i = frames_.cbegin(); i != frames_.cend(); ++i) {
    total += i.value();
    per_command << QStringLiteral("%1 %2").arg(i.key()).arg(i.value());
    frames.insert(i.key(), i.value());
  }
  if (options_.json) {
    const QJsonObject summary{{"kind", "summary"},         {"frames", frames},
                              {"bad_check", bad_checks_},  {"bad", bad_frames_},
                              {"incomplete", cut_frames_}, {"noise_bytes", noise_bytes_}};
    Write(QString::fromUtf8(QJsonDocument(summary).toJson(QJsonDocument::Compact)));
    return;
  }
  Write(QStringLiteral("frames: %1%2")
            .arg(total)
            .arg(per_command.isEmpty() ? QString()
                                       : QStringLiteral(" (%1)").arg(per_command.join(", "))));
  Write(QStringLiteral("bad check bytes: %1").arg(bad_checks_));
  Write(QStringLiteral("bad frames: %1").arg(bad_frames_));
  Write(QStringLiteral("cut short: %1").arg(cut_frames_));
  Write(QStringLiteral("noise bytes: %1").arg(noise_bytes_));
}

}  // namespace ledcfg::cli
