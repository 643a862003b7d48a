// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include <QIODevice>

namespace ledcfg::cli {

void Output::Line(const QString& line, bool keep) {
  if (!failed_) {
    out_ << line << '\n';
    // A line without `keep` is dropped on failure. One with it moves to standard error, whether
    // this write failed or an earlier one did.
    if (Written(keep)) return;
  }
  if (keep) err_ << QStringLiteral("  (not on standard output) ") << line << Qt::endl;
}

void Output::Text(const QString& text) {
  if (failed_) return;
  out_ << text;
  Written(false);
}

bool Output::Written(bool at_once) {
  // A flush for a kept line also takes out what was gathered before it, so the order holds.
  if (!buffered_ || at_once) return Check();
  // QTextStream writes out what it gathered once it holds 16 KB; its status
  // then tells whether that went.
  if (out_.status() == QTextStream::Ok) return true;
  Failed();
  return false;
}

bool Output::Check() {
  // failed_ is never cleared, so the reason is told once.
  if (failed_) return false;
  out_.flush();
  if (out_.status() == QTextStream::Ok) return true;
  Failed();
  return false;
}

void Output::Failed() {
  failed_ = true;
  const QIODevice* device = out_.device();
  // "Unknown error" is what QIODevice says when no error text was set, so it is replaced.
  const QString reason = device && !device->errorString().isEmpty() &&
                                 device->errorString() != QLatin1String("Unknown error")
                             ? device->errorString()
                             : QStringLiteral("it takes no more");
  err_ << QStringLiteral("ledcfg-cli: cannot write to standard output: ") << reason << Qt::endl;
}

}  // namespace ledcfg::cli
