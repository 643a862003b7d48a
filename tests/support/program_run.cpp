// SPDX-License-Identifier: MIT
#include "support/program_run.h"

namespace ledcfg::testing {

ProgramResult RunProgram(const QString& program, const QStringList& arguments,
                         const QString& out_file) {
  QProcess process;
  if (!out_file.isEmpty()) process.setStandardOutputFile(out_file);
  process.start(program, arguments);
  process.waitForFinished(30000);
  // With `out_file` given, `out` comes back empty, because the output went to the file and not
  // through the pipe.
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

bool Finished(QProcess& process) {
  // The state is checked first because waitForFinished() returns false for a process that has
  // already ended.
  return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}

}  // namespace ledcfg::testing
