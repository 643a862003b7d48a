// SPDX-License-Identifier: MIT
// send --file: a hall's batch, read once, checked whole, then sent command
// by command with the gap between frames.
#include "cli/cli.h"
#include "cli/sender.h"
#include "hall/hall_file.h"
#include "protocol/line.h"
#include "protocol/printable.h"
#include "serial/end_requests.h"

namespace ledcfg::cli {
namespace {

QString NotSent(int left) {
  return QStringLiteral("%1 more %2 not sent").arg(left).arg(left == 1 ? "command" : "commands");
}

}  // namespace

int Cli::SendBatch(const QString& port, const QString& given_path, const BatchOptions& options) {
  const bool from_input = given_path == u"-";
  // A file's name is whatever its maker chose, escape sequences too.
  const QString path = from_input ? QStringLiteral("(standard input)") : Printable(given_path);
  auto opened =
      OpenHall(given_path, from_input ? &in_ : nullptr, path,
               {options.encoding, options.sheet, options.command, options.yes, options.sheet_name});
  if (const auto* refused = std::get_if<HallRefusal>(&opened)) {
    switch (refused->kind) {
      case HallRefusal::Kind::kUnreadable:
        err_ << refused->text << Qt::endl;
        break;
      case HallRefusal::Kind::kWhole:
        err_ << refused->text << "; nothing sent" << Qt::endl;
        break;
      case HallRefusal::Kind::kInside:
        err_ << refused->text << Qt::endl << "nothing sent" << Qt::endl;
        break;
    }
    return kUsage;
  }
  return SendChecked(port, path, *std::get<OpenedHall>(opened).commands, options);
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
      *ms += AddedMs(*commands, std::get<CheckedCommand>(item->command), options.gap_ms,
                     options.reply_wait_ms);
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

bool Cli::Gap(const QString& progress, int gap_ms, qint64* left_ms) {
  // Each device gets a moment to take in its frame before the next one.
  ShowStatus(progress_on_err_ ? progress + " next, " + TimeLeft(*left_ms) : QString());
  const bool paused = Sender::Pause(gap_ms);
  ShowStatus({});
  *left_ms -= gap_ms;
  return paused;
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
    if (done > 0 && !Gap(progress, options.gap_ms, &left_ms)) break;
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
