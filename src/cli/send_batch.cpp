// SPDX-License-Identifier: MIT
// send --file: a hall's batch, read once, checked whole, then sent command
// by command with the gap between frames.
#include <QFile>
#include <QTemporaryFile>
#include <memory>

#include "cli/batch_line.h"
#include "cli/batch_source.h"
#include "cli/cli.h"
#include "cli/sender.h"
#include "cli/sheet.h"
#include "cli/xlsx.h"
#include "protocol/line.h"
#include "protocol/printable.h"
#include "serial/end_requests.h"

namespace ledcfg::cli {
namespace {

// How long a command keeps the line: its frame, and the master module's
// answer where one is awaited.
qint64 TimeOnTheLineMs(const CheckedCommand& command, int reply_wait_ms) {
  return LineTimeMs(command.built.frame.size()) +
         (SpecOf(command.command).awaits_reply ? reply_wait_ms : 0);
}

// A bad line of a file, as the file says it: "hall.txt:3: ".
QString Where(const QString& path, int line) {
  return QStringLiteral("%1:%2: ").arg(path).arg(line);
}

QString NotSent(int left) {
  return QStringLiteral("%1 more %2 not sent").arg(left).arg(left == 1 ? "command" : "commands");
}

class FileLines : public BatchSource {
 public:
  FileLines(QIODevice& copy, const QString& path, BatchEncoding encoding, bool found, bool yes)
      : copy_(copy), path_(path), encoding_(encoding), found_(found), yes_(yes) {
    reader_.emplace(copy_, encoding_, found_);
  }
  bool Rewind() override {
    if (!copy_.seek(0)) return false;
    reader_.emplace(copy_, encoding_, found_);
    return true;
  }
  std::optional<Item> Next() override {
    const std::optional<BatchReader::Result> next = reader_->Next();
    if (!next) return std::nullopt;
    if (const auto* error = std::get_if<BatchError>(&*next)) {
      return Item{Where(path_, error->line), Place(error->line), error->message, true};
    }
    const BatchLine& line = std::get<BatchLine>(*next);
    return Item{Where(path_, line.number), Place(line.number), CheckLine(line, yes_)};
  }

 private:
  static QString Place(int line) { return QStringLiteral("line %1").arg(line); }

  QIODevice& copy_;
  QString path_;
  BatchEncoding encoding_;
  bool found_;
  bool yes_;
  std::optional<BatchReader> reader_;
};

// The batch as it was read, once, into a copy of the program's own: what
// is checked is what is sent, whatever happens to the file meanwhile (an
// editor saving it, a script writing it anew), and standard input or a pipe
// is read like a file. The copy is read a piece at a time, and no more
// than a batch may hold.
std::variant<std::unique_ptr<QTemporaryFile>, QString> ReadOnce(QIODevice& source) {
  auto copy = std::make_unique<QTemporaryFile>();
  if (!copy->open()) return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const qint64 n = source.read(chunk.data(), chunk.size());
    if (n < 0) return QStringLiteral("cannot read it: ") + source.errorString();
    // Refused as it comes: `yes` or /dev/zero would fill the disk.
    total += n;
    if (total > kLongestBatch) {
      return QStringLiteral("larger than %1 MiB, which no hall's batch comes near")
          .arg(kLongestBatchMiB);
    }
    if (n == 0) {
      if (source.atEnd() || !source.waitForReadyRead(-1)) break;
      continue;
    }
    if (copy->write(chunk.constData(), n) != n) {
      return QStringLiteral("cannot keep a copy: ") + copy->errorString();
    }
  }
  if (!copy->flush() || !copy->seek(0)) {
    return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  }
  return copy;
}

}  // namespace

std::unique_ptr<BatchSource> BatchFileSource(QIODevice& copy, const QString& path,
                                             BatchEncoding encoding, bool found, bool yes) {
  return std::make_unique<FileLines>(copy, path, encoding, found, yes);
}

int Cli::SendBatch(const QString& port, const QString& given_path, const BatchOptions& options) {
  const bool from_input = given_path == u"-";
  // A file's name is whatever its maker chose, escape sequences too.
  const QString path = from_input ? QStringLiteral("(standard input)") : Printable(given_path);
  QFile source(given_path);
  if (!from_input && !source.open(QIODevice::ReadOnly)) {
    err_ << "cannot read " << path << ": " << source.errorString() << Qt::endl;
    return kUsage;
  }
  auto once = ReadOnce(from_input ? in_ : source);
  if (const auto* error = std::get_if<QString>(&once)) {
    err_ << path << ": " << *error << "; nothing sent" << Qt::endl;
    return kUsage;
  }
  QTemporaryFile& copy = *std::get<std::unique_ptr<QTemporaryFile>>(once);
  source.close();
  // A workbook is known by its bytes too: a zip is no batch of lines; and
  // so is a sheet Excel saved as "Unicode text", a .txt of TABs.
  const bool unicode_text = !options.sheet && !IsSheetName(given_path) && IsUnicodeTextSheet(copy);
  if (options.sheet || IsSheetName(given_path) || LooksLikeZip(copy.peek(4)) || unicode_text) {
    const SheetOptions sheet{options.encoding,
                             unicode_text || given_path.endsWith(kTsv, Qt::CaseInsensitive),
                             options.command, options.yes, options.sheet_name};
    auto rows = SheetSource(copy, path, sheet);
    if (const auto* error = std::get_if<QString>(&rows)) {
      err_ << *error << Qt::endl << "nothing sent" << Qt::endl;
      return kUsage;
    }
    return SendChecked(port, path, *std::get<std::unique_ptr<BatchSource>>(rows), options);
  }
  const auto found = FindEncoding(copy, options.encoding);
  if (const auto* error = std::get_if<BatchError>(&found)) {
    err_ << Where(path, error->line) << error->message << Qt::endl << "nothing sent" << Qt::endl;
    return kUsage;
  }
  const std::unique_ptr<BatchSource> batch =
      BatchFileSource(copy, path, std::get<BatchEncoding>(found),
                      options.encoding == BatchEncoding::kFound, options.yes);
  return SendChecked(port, path, *batch, options);
}

void Cli::ShowStatus(const QString& text) {
  if (!progress_on_err_) return;
  text.isEmpty() ? out_.EndProgress() : out_.Progress(text);
}

int Cli::CheckBatch(const QString& path, BatchSource& batch, const BatchOptions& options,
                    int* commands, qint64* ms) {
  // Every command is checked before anything is sent, and nothing is kept
  // of it: the copy is read again to send.
  bool bad = false;
  while (const std::optional<BatchSource::Item> item = batch.Next()) {
    const auto* problem = std::get_if<QString>(&item->command);
    if (!problem) {
      *ms += (*commands > 0 ? options.gap_ms : 0) +
             TimeOnTheLineMs(std::get<CheckedCommand>(item->command), options.reply_wait_ms);
      ++*commands;
    } else if (!problem->isEmpty()) {
      err_ << item->where << *problem << Qt::endl;
      bad = true;
    }
    if (item->ends) break;
  }
  if (bad) err_ << "nothing sent" << Qt::endl;
  // A file of nothing but its header or comments is no hall: most likely
  // the wrong file, or the wrong sheet of it.
  if (!bad && *commands == 0) {
    err_ << "no command in " << path << "; nothing sent" << Qt::endl;
    return kUsage;
  }
  return bad ? kUsage : kOk;
}

int Cli::SendChecked(const QString& port, const QString& path, BatchSource& batch,
                     const BatchOptions& options) {
  int commands = 0;
  qint64 left_ms = 0;
  if (const int checked = CheckBatch(path, batch, options, &commands, &left_ms); checked != kOk) {
    return checked;
  }
  if (!batch.Rewind()) {
    err_ << "cannot read the copy of " << path << " again; nothing sent" << Qt::endl;
    return kUsage;
  }
  CatchEndRequests();
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  sender.set_reply_wait_ms(options.reply_wait_ms);
  if (!sender.Open()) return kFailed;
  int done = 0;
  int failed = 0;
  QString last;
  while (const std::optional<BatchSource::Item> item = batch.Next()) {
    const auto* problem = std::get_if<QString>(&item->command);
    if (problem && problem->isEmpty()) continue;  // a comment or an empty line
    if (problem) {
      // The copy is the program's own: only a failing disk changes it.
      err_ << item->where << "the copy of the file no longer reads as it was checked; "
           << NotSent(commands - done) << Qt::endl;
      return kFailed;
    }
    const CheckedCommand& command = std::get<CheckedCommand>(item->command);
    const QString which = QStringLiteral("command %1 of %2").arg(done + 1).arg(commands);
    // On a terminal: which is on the line, and about how long the rest takes.
    const QString progress = progress_on_err_ ? item->place + ": " + which : QString();
    // Each device gets a moment to take in its frame before the next one.
    if (done > 0) {
      ShowStatus(progress_on_err_ ? progress + " next, " + TimeLeft(left_ms) : QString());
      const bool paused = Sender::Pause(options.gap_ms);
      ShowStatus({});
      if (!paused) break;
      left_ms -= options.gap_ms;
    }
    sender.set_status(progress_on_err_ ? progress + " on the line" : QString(),
                      left_ms - LineTimeMs(command.built.frame.size()));
    last = item->place;
    ++done;
    left_ms -= TimeOnTheLineMs(command, options.reply_wait_ms);
    if (sender.Send(command, item->where, which) == kOk) continue;
    ++failed;
    if (!options.keep_going || EndRequested()) {
      err_ << item->where << "failed; " << NotSent(commands - done) << Qt::endl;
      return kFailed;
    }
    err_ << item->where << "failed" << Qt::endl;
  }
  if (EndRequested() && done < commands) {
    err_ << path << ": ended after " << last << "; " << NotSent(commands - done) << Qt::endl;
    return kFailed;
  }
  if (failed > 0) {
    err_ << path << ": " << failed << " of " << commands << " commands failed" << Qt::endl;
    return kFailed;
  }
  return sender.Settle(path + ": ");
}

}  // namespace ledcfg::cli
