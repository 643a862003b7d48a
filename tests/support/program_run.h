// SPDX-License-Identifier: MIT
// A program of the project run to its end, as a script would run it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ledcfg::testing {

struct ProgramResult {
  int code;
  QString out;
  QString err;
};

// Runs `program` and gives its exit code and output; standard output goes
// into `out_file` instead where one is named. A program that does not end
// within 30 s is left to the test's own timeout.
ProgramResult RunProgram(const QString& program, const QStringList& arguments,
                         const QString& out_file = {});

// Whether `process` has ended (it may have while the test waited for
// something else), or does within 10 s.
bool Finished(QProcess& process);

}  // namespace ledcfg::testing
