// SPDX-License-Identifier: MIT
// send --file: a hall's batch, read once, checked whole, then sent line by
// line with the gap between frames.
#include <QFile>
#include <QTemporaryFile>
#include <memory>

#include "cli/batch_line.h"
#include "cli/cli.h"
#include "cli/sender.h"
#include "serial/end_requests.h"

namespace ledcfg::cli {
namespace {

// A bad line of a file, as the file says it: "hall.txt:3: ".
QString Where(const QString& path, int line) {
  return QStringLiteral("%1:%2: ").arg(path).arg(line);
}

// The batch as it was read, once, into a copy of the program's own: what
// is checked is what is sent, whatever happens to the file meanwhile (an
// editor saving it, a script writing it anew), and standard input or a pipe
// is read like a file. The copy is read a piece at a time, so that the
// file's size does not matter.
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

int Cli::SendBatch(const QString& port, const QString& given_path, const BatchOptions& options) {
  const bool from_input = given_path == u"-";
  const QString path = from_input ? QStringLiteral("(standard input)") : given_path;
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
  QTemporaryFile& file = *std::get<std::unique_ptr<QTemporaryFile>>(once);
  source.close();
  const auto found = FindEncoding(file, options.encoding);
  if (const auto* error = std::get_if<BatchError>(&found)) {
    err_ << Where(path, error->line) << error->message << Qt::endl << "nothing sent" << Qt::endl;
    return kUsage;
  }
  const BatchEncoding encoding = std::get<BatchEncoding>(found);
  const bool was_found = options.encoding == BatchEncoding::kFound;

  // Every line is checked before anything is sent, and nothing is kept of
  // it: the copy is read again to send.
  int commands = 0;
  bool bad = false;
  {
    BatchReader lines(file, encoding, was_found);
    while (const std::optional<BatchReader::Result> next = lines.Next()) {
      if (const auto* error = std::get_if<BatchError>(&*next)) {
        err_ << Where(path, error->line) << error->message << Qt::endl;
        bad = true;
        break;
      }
      const BatchLine& line = std::get<BatchLine>(*next);
      const auto checked = CheckLine(line, options.yes);
      if (const auto* problem = std::get_if<QString>(&checked)) {
        if (problem->isEmpty()) continue;
        err_ << Where(path, line.number) << *problem << Qt::endl;
        bad = true;
      } else {
        ++commands;
      }
    }
  }
  if (bad) {
    err_ << "nothing sent" << Qt::endl;
    return kUsage;
  }
  if (!file.seek(0)) {
    err_ << "cannot read the copy of " << path << ": " << file.errorString() << "; nothing sent"
         << Qt::endl;
    return kUsage;
  }

  CatchEndRequests();
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  BatchReader lines(file, encoding, was_found);
  int sent = 0;
  int failed = 0;
  int last_line = 0;
  auto not_sent = [&](int left) {
    return QStringLiteral("%1 more %2 not sent").arg(left).arg(left == 1 ? "command" : "commands");
  };
  while (const std::optional<BatchReader::Result> next = lines.Next()) {
    const BatchLine* line = std::get_if<BatchLine>(&*next);
    const auto checked = line ? CheckLine(*line, options.yes)
                              : std::variant<CheckedCommand, QString>(QStringLiteral("unreadable"));
    const auto* problem = std::get_if<QString>(&checked);
    if (problem && problem->isEmpty()) continue;  // a comment or an empty line
    if (problem) {
      // The copy is the program's own: only a failing disk changes it.
      err_ << Where(path, line ? line->number : std::get<BatchError>(*next).line)
           << "the copy of the file no longer reads as it was checked; "
           << not_sent(commands - sent - failed) << Qt::endl;
      return kFailed;
    }
    // Each device gets a moment to take in its frame before the next one.
    if (sent + failed > 0 && !Sender::Pause(options.gap_ms)) break;
    const int left = commands - sent - failed - 1;
    last_line = line->number;
    const QString which = QStringLiteral("command %1 of %2").arg(sent + failed + 1).arg(commands);
    if (sender.Send(std::get<CheckedCommand>(checked), Where(path, line->number), which) == kOk) {
      ++sent;
      continue;
    }
    ++failed;
    if (!options.keep_going || EndRequested()) {
      err_ << Where(path, line->number) << "failed; " << not_sent(left) << Qt::endl;
      return kFailed;
    }
    err_ << Where(path, line->number) << "failed" << Qt::endl;
  }
  if (EndRequested() && sent + failed < commands) {
    err_ << path << ": ended after line " << last_line << "; " << not_sent(commands - sent - failed)
         << Qt::endl;
    return kFailed;
  }
  if (failed > 0) {
    err_ << path << ": " << failed << " of " << commands << " commands failed" << Qt::endl;
    return kFailed;
  }
  return kOk;
}

}  // namespace ledcfg::cli
