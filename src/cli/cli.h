// SPDX-License-Identifier: MIT
// ledcfg-cli's programs: frame, send, decode, ports, simulate, monitor and
// completion. The work writes to the streams it is given, so that tests can
// read what it says.
#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>
#include <memory>

#include "cli/output.h"
#include "cli/programs.h"
#include "hall/arguments.h"
#include "hall/batch_file.h"
#include "hall/batch_source.h"

namespace ledcfg::cli {

class Monitor;
class Simulator;

class Cli {
 public:
  // `in` is read as it comes, for decode.
  Cli(QIODevice& in, QTextStream& out, QTextStream& err);
  ~Cli();

  // `arguments` without the program's own name; gives the exit code. The
  // simulator and the monitor return kRunning at once, leaving the event
  // loop to run them, and Finish afterwards.
  static constexpr int kRunning = -1;
  int Run(const QStringList& arguments);
  // The event loop has ended with `code`: the long-running program ends too.
  int Finish(int code);

  // Standard error is a terminal: long frames show their progress there.
  // Progress on a terminal `columns` wide (0: not told), cleared with `clearing`.
  void set_progress_on_err(bool show, int columns = 0, const QString& clearing = {}) {
    progress_on_err_ = show;
    out_.set_progress_terminal(columns, clearing);
  }
  // Standard output is no terminal: decode writes it in large pieces.
  void set_buffered_output(bool buffered) { buffered_output_ = buffered; }

 private:
  int Frame(const Arguments& arguments);
  int Send(const Arguments& arguments);
  struct BatchOptions {
    bool yes = false;
    bool keep_going = false;
    int gap_ms = 0;
    int reply_wait_ms = 0;
    BatchEncoding encoding = BatchEncoding::kFound;
    bool sheet = false;                    // --sheet: the file is a sheet whatever its name
    const CommandSpec* command = nullptr;  // --command: every row's
    QString sheet_name;                    // --sheet-name: a workbook's worksheet
  };
  // send's options as given; what is wrong with one.
  static std::variant<BatchOptions, QString> BatchOptionsOf(const Arguments& arguments);
  int SendBatch(const QString& port, const QString& path, const BatchOptions& options);
  // decode --xlsx: the recording's sheet written as a workbook; false, said,
  // when it cannot be.
  bool WriteWorkbookFile(const QString& path, const QString& sheet);
  // Every command of `batch` checked, then each sent: the exit code.
  int SendChecked(const QString& port, const QString& path, BatchSource& batch,
                  const BatchOptions& options);
  // Says what is wrong with each command that is; counts those that are not,
  // and about how long they take on the line.
  int CheckBatch(const QString& path, BatchSource& batch, const BatchOptions& options,
                 int* commands, qint64* ms);
  int Check(const Arguments& arguments);
  // check cannot judge the line: said, and as one JSON object with --json.
  int CheckFailed(bool json, const char* verdict, const QString& problem);
  int Decode(const Arguments& arguments);
  int Ports(const Arguments& arguments);
  int Simulate(const Arguments& arguments);
  int Monitor(const Arguments& arguments);
  int Completion(const Arguments& arguments);
  int Usage(const QString& problem);
  // The one line of standard error a file's progress is shown on, for a
  // terminal: rewritten with `text`, or cleared when it is empty.
  void ShowStatus(const QString& text);
  // The gap before the next frame of a file, shown with `progress` and the
  // time left, which it takes from `left_ms`; false when the program was
  // asked to end meanwhile.
  bool Gap(const QString& progress, int gap_ms, qint64* left_ms);

  QIODevice& in_;
  QTextStream& err_;
  Output out_;
  bool progress_on_err_ = false;
  bool buffered_output_ = false;
  std::unique_ptr<cli::Monitor> monitor_;
  std::unique_ptr<Simulator> simulator_;
};

}  // namespace ledcfg::cli
