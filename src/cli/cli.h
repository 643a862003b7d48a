// ledcfg-cli's programs: frame, send, decode, ports, simulate and monitor. The work
// writes to the streams it is given, so that tests can read what it says.
#pragma once

#include <QStringList>
#include <QTextStream>

#include "cli/batch_file.h"

namespace ledcfg::cli {

class Cli {
 public:
  Cli(QTextStream& in, QTextStream& out, QTextStream& err) : in_(in), out_(out), err_(err) {}

  // `arguments` without the program's own name; gives the exit code. The
  // simulator and the monitor return -1 at once, leaving the event loop to
  // run them.
  int Run(const QStringList& arguments);

  // Standard error is a terminal: long frames show their progress there.
  void set_progress_on_err(bool show) { progress_on_err_ = show; }

 private:
  int Frame(const QStringList& words);
  int Send(const QStringList& arguments);
  struct SendOptions {
    bool yes = false;
    bool keep_going = false;
    BatchEncoding encoding = BatchEncoding::kFound;
  };
  int SendBatch(const QString& port, const QString& file, const SendOptions& send);
  int Decode(QStringList arguments);
  int Ports(const QStringList& arguments);
  int Simulate(const QStringList& arguments);
  int Monitor(const QStringList& arguments);

  QTextStream& in_;
  QTextStream& out_;
  QTextStream& err_;
  bool progress_on_err_ = false;
};

QString Usage();

}  // namespace ledcfg::cli
