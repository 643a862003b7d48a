// SPDX-License-Identifier: MIT
// decode: hex from the arguments or standard input, split as the monitor
// splits the line, each frame told as soon as it is whole.
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli.h"
#include "cli/frame_stream.h"
#include "cli/frame_text.h"
#include "cli/hex_input.h"

namespace ledcfg::cli {

int Cli::Decode(const Arguments& arguments) {
  const bool json = arguments.Has("json");
  out_.set_buffered(buffered_output_);
  // Frames are split as the monitor splits the line, a blank line standing
  // for its silence, and each is told as soon as it is whole.
  int bad_checks = 0;
  int bad_frames = 0;
  int cut = 0;
  qint64 noise = 0;
  bool first = true;
  // One block a frame, made whole and handed on in one piece.
  QString text;
  auto block = [&](const QList<std::pair<QString, QString>>& fields) {
    text.clear();
    if (!first) text += u'\n';
    first = false;
    for (const auto& [name, value] : fields) {
      text += name;
      text += u": ";
      text += value;
      text += u'\n';
    }
    out_.Text(text);
  };
  auto object = [&](const QJsonObject& object) {
    out_.Line(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
  };
  auto tell = [&](const QList<FrameStream::Piece>& pieces) {
    for (const FrameStream::Piece& piece : pieces) {
      const QString hex = HexLine(piece.bytes);
      QString problem;
      const char* code = nullptr;
      switch (piece.kind) {
        case FrameStream::Piece::Kind::kNoise:
          noise += piece.bytes.size();
          json ? object({{"kind", "noise"}, {"hex", hex}}) : block({{"noise", hex}});
          continue;
        case FrameStream::Piece::Kind::kIncomplete:
          ++cut;
          json ? object({{"kind", "incomplete"}, {"hex", hex}}) : block({{"cut short", hex}});
          continue;
        case FrameStream::Piece::Kind::kTooLong:
          problem = TooLongProblem();
          code = kTooLongCode;
          break;
        case FrameStream::Piece::Kind::kFrame: {
          const DecodeOutcome outcome = DecodeFrame(piece.bytes);
          if (outcome.frame) {
            if (outcome.frame->has_check_byte && !outcome.frame->check_ok) ++bad_checks;
            json ? object(FrameJson(*outcome.frame, piece.bytes))
                 : block(DescribeFrame(*outcome.frame));
            continue;
          }
          problem = outcome.problem;
          code = outcome.problem_code;
          break;
        }
      }
      ++bad_frames;
      json ? object({{"kind", "bad"},
                     {"problem", problem},
                     {"problem_code", QLatin1String(code)},
                     {"hex", hex}})
           : block({{"malformed frame", problem}, {"bytes", hex}});
    }
  };
  FrameStream stream;
  HexInput input([&](const QByteArray& bytes) { tell(stream.Feed(bytes)); },
                 [&] { tell(stream.Flush()); });
  QString fault;
  if (!arguments.operands.isEmpty()) {
    fault = input.Feed(arguments.operands.join(u' ').toUtf8());
  } else {
    constexpr qint64 kChunk = 64 * 1024;
    qint64 last = kChunk;
    while (fault.isEmpty() && !out_.failed()) {
      // Before a wait for more input, what is told so far goes out.
      if (last < kChunk) out_.Check();
      const QByteArray more = in_.read(kChunk);
      last = more.size();
      if (more.isEmpty() && (in_.atEnd() || !in_.waitForReadyRead(-1))) break;
      fault = input.Feed(more);
    }
  }
  // Output that takes no more ends it, said once already; the input was left
  // unread, so nothing is said of it.
  if (out_.failed()) return kFailed;
  if (fault.isEmpty()) fault = input.End();
  tell(stream.Flush());
  if (!fault.isEmpty()) return Usage(fault);
  if (!input.any_bytes()) return Usage(QStringLiteral("no bytes given"));
  if (bad_checks + bad_frames + cut + noise == 0) return kOk;
  QStringList what;
  if (bad_checks) what << QStringLiteral("%1 with a wrong check byte").arg(bad_checks);
  if (bad_frames) what << QStringLiteral("%1 malformed").arg(bad_frames);
  if (cut) what << QStringLiteral("%1 cut short").arg(cut);
  if (noise) what << QStringLiteral("%1 bytes of no frame").arg(noise);
  err_ << "not every frame is valid: " << what.join(QStringLiteral(", ")) << Qt::endl;
  return kFailed;
}

}  // namespace ledcfg::cli
