// SPDX-License-Identifier: MIT
// decode: hex from the arguments or standard input, split as the monitor
// splits the line, each frame told as soon as it is whole.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/frame_stream.h"
#include "cli/hex_input.h"
#include "hall/frame_text.h"
#include "hall/sheet.h"
#include "hall/xlsx.h"
#include "protocol/printable.h"

namespace ledcfg::cli {

namespace {

// What decode says of each piece of the input, as a block of lines or one
// JSON object, and what was wrong, counted for the summary.
class Teller {
 public:
  enum class Form { kBlocks, kJson, kSheet };
  // A sheet goes to `sheet_into` where given, to be written as a workbook.
  Teller(Output& out, Form form, QString* sheet_into = nullptr)
      : out_(out),
        json_(form == Form::kJson),
        sheet_(form == Form::kSheet),
        sheet_into_(sheet_into) {}

  void Tell(const QList<FrameStream::Piece>& pieces) {
    for (const FrameStream::Piece& piece : pieces) TellOne(piece);
  }
  // What was wrong, or empty when every frame was valid.
  QStringList Wrong() const {
    QStringList what;
    if (bad_checks_) what << QStringLiteral("%1 with a wrong check byte").arg(bad_checks_);
    if (bad_frames_) what << QStringLiteral("%1 malformed").arg(bad_frames_);
    if (cut_) what << QStringLiteral("%1 cut short").arg(cut_);
    if (noise_) what << QStringLiteral("%1 bytes of no frame").arg(noise_);
    return what;
  }

 private:
  void TellOne(const FrameStream::Piece& piece) {
    const QString hex = HexLine(piece.bytes);
    QString problem;
    const char* code = nullptr;
    if (sheet_ && !started_) Sheet(RecordingSheet::Start());
    started_ = true;
    switch (piece.kind) {
      case FrameStream::Piece::Kind::kNoise:
        noise_ += piece.bytes.size();
        sheet_  ? Sheet(RecordingSheet::Comment(QStringLiteral("noise: ") + hex))
        : json_ ? Object({{"kind", "noise"}, {"hex", hex}})
                : Block({{"noise", hex}});
        return;
      case FrameStream::Piece::Kind::kIncomplete:
        ++cut_;
        sheet_  ? Sheet(RecordingSheet::Comment(QStringLiteral("cut short: ") + hex))
        : json_ ? Object({{"kind", "incomplete"}, {"hex", hex}})
                : Block({{"cut short", hex}});
        return;
      case FrameStream::Piece::Kind::kTooLong:
        problem = TooLongProblem();
        code = kTooLongCode;
        break;
      case FrameStream::Piece::Kind::kFrame: {
        const DecodeOutcome outcome = DecodeFrame(piece.bytes);
        if (outcome.frame) {
          if (outcome.frame->has_check_byte && !outcome.frame->check_ok) ++bad_checks_;
          sheet_  ? Sheet(RecordingSheet::Frame(*outcome.frame, piece.bytes))
          : json_ ? Object(FrameJson(*outcome.frame, piece.bytes))
                  : Block(DescribeFrame(*outcome.frame));
          return;
        }
        problem = outcome.problem;
        code = outcome.problem_code;
        break;
      }
    }
    ++bad_frames_;
    sheet_  ? Sheet(RecordingSheet::Comment(
                  QStringLiteral("malformed frame (%1): %2").arg(problem, hex)))
    : json_ ? Object({{"kind", "bad"},
                      {"problem", problem},
                      {"problem_code", QLatin1String(code)},
                      {"hex", hex}})
            : Block({{"malformed frame", problem}, {"bytes", hex}});
  }
  // One block a frame, made whole and handed on in one piece.
  void Block(const QList<std::pair<QString, QString>>& fields) {
    text_.clear();
    if (!first_) text_ += u'\n';
    first_ = false;
    for (const auto& [name, value] : fields) {
      text_ += name;
      text_ += u": ";
      text_ += value;
      text_ += u'\n';
    }
    out_.Text(text_);
  }
  void Sheet(const QString& text) {
    if (sheet_into_) {
      *sheet_into_ += text;
    } else {
      out_.Text(text);
    }
  }
  void Object(const QJsonObject& object) {
    out_.Line(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
  }

  Output& out_;
  const bool json_;
  const bool sheet_;
  QString* sheet_into_;
  bool first_ = true;
  bool started_ = false;  // the sheet's header is written
  QString text_;
  int bad_checks_ = 0;
  int bad_frames_ = 0;
  int cut_ = 0;
  qint64 noise_ = 0;
};

}  // namespace

bool Cli::WriteWorkbookFile(const QString& path, const QString& sheet) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(WriteWorkbook(RecordingSheet::WorkbookRows(sheet))) < 0 || !file.commit()) {
    err_ << "cannot write " << Printable(path) << ": " << file.errorString() << Qt::endl;
    return false;
  }
  return true;
}

int Cli::Decode(const Arguments& arguments) {
  if (int(arguments.Has("json")) + int(arguments.Has("csv")) + int(arguments.Has("xlsx")) > 1) {
    return Usage(QStringLiteral("give one of --json, --csv and --xlsx"));
  }
  const QString workbook = arguments.Value("xlsx");
  if (arguments.Has("xlsx") && workbook.isEmpty()) {
    return Usage(QStringLiteral("--xlsx \"\" names no file"));
  }
  if (arguments.Has("csv")) WriteStandardOutputAsIs();
  out_.set_buffered(buffered_output_);
  // Frames are split as the monitor splits the line, a blank line standing
  // for its silence, and each is told as soon as it is whole.
  QString sheet;
  Teller teller(out_,
                arguments.Has("json")                           ? Teller::Form::kJson
                : arguments.Has("csv") || arguments.Has("xlsx") ? Teller::Form::kSheet
                                                                : Teller::Form::kBlocks,
                arguments.Has("xlsx") ? &sheet : nullptr);
  FrameStream stream;
  HexInput input([&](const QByteArray& bytes) { teller.Tell(stream.Feed(bytes)); },
                 [&] { teller.Tell(stream.Flush()); });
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
  teller.Tell(stream.Flush());
  if (!fault.isEmpty()) return Usage(fault);
  if (!input.any_bytes()) return Usage(QStringLiteral("no bytes given"));
  if (arguments.Has("xlsx") && !WriteWorkbookFile(workbook, sheet)) return kFailed;
  const QStringList wrong = teller.Wrong();
  if (wrong.isEmpty()) return kOk;
  err_ << "not every frame is valid: " << wrong.join(QStringLiteral(", ")) << Qt::endl;
  return kFailed;
}

}  // namespace ledcfg::cli
