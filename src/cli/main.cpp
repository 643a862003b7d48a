// SPDX-License-Identifier: MIT
// ledcfg-cli: the window's commands from the command line, for scripting a
// hall, reading captured frames, watching a bus and trying it all on a
// simulated bus.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "protocol/code_page_936.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const std::unique_ptr<QIODevice> out_device = ledcfg::cli::StandardOutput();
  const std::unique_ptr<QIODevice> err_device = ledcfg::cli::StandardError();
  QTextStream out(out_device.get());
  QTextStream err(err_device.get());
  // Unbuffered, so that decode reads what comes as it comes.
  QFile in;
  in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
  if (!ledcfg::CodePage936Available()) {
    err << "this build cannot convert text to code page 936 (GBK)" << Qt::endl;
    return 1;
  }
  const auto arguments = ledcfg::cli::CommandLineArguments(argc, argv);
  if (const auto* problem = std::get_if<QString>(&arguments)) {
    err << *problem << Qt::endl;
    return 2;
  }
  ledcfg::cli::TakeBrokenPipesAsErrors();
  ledcfg::cli::Cli cli(in, out, err);
  const int columns = ledcfg::cli::StandardErrorColumns();
  cli.set_progress_on_err(ledcfg::cli::StandardErrorIsTerminal(), columns,
                          ledcfg::cli::LineClearing(columns));
  cli.set_buffered_output(!ledcfg::cli::StandardOutputIsTerminal());
  int code = cli.Run(std::get<QStringList>(arguments));
  if (code == ledcfg::cli::Cli::kRunning) code = cli.Finish(app.exec());
  out.flush();
  err.flush();
  return code;
}
