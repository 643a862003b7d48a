// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include <QIODevice>

namespace ledcfg::cli {

namespace {

// How many columns a character takes on a terminal: two for the wide
// characters of Chinese and the full-width forms, none for a combining mark.
int ColumnsOf(char32_t c) {
  if (QChar::category(c) == QChar::Mark_NonSpacing) return 0;
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

// `text` cut to fewer than `columns` columns: the last one would wrap.
QString CutTo(const QString& text, int columns) {
  if (columns <= 1) return text;
  int used = 0;
  const QList<uint> characters = text.toUcs4();
  qsizetype at = 0;
  for (const uint c : characters) {
    used += ColumnsOf(c);
    if (used > columns - 1) return text.left(at);
    at += QChar::requiresSurrogates(c) ? 2 : 1;
  }
  return text;
}

}  // namespace

void Output::set_progress_terminal(int columns, const QString& clearing) {
  columns_ = columns;
  clearing_ = clearing;
}

void Output::Progress(const QString& text) {
  err_ << clearing_ << CutTo(text, columns_) << Qt::flush;
  progress_shown_ = true;
}

void Output::EndProgress() {
  if (!progress_shown_) return;
  err_ << clearing_ << Qt::flush;
  progress_shown_ = false;
}

void Output::Line(const QString& line, bool keep) {
  EndProgress();
  if (!failed_) {
    out_ << line << '\n';
    if (Written(keep)) return;
  }
  if (keep) err_ << QStringLiteral("  (not on standard output) ") << line << Qt::endl;
}

void Output::Text(const QString& text) {
  EndProgress();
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
