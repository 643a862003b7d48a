// SPDX-License-Identifier: MIT
// Standard output that says when it takes no more: a program whose output
// is lost must not end as if all was well (a full disk, /dev/full, a pipe
// whose reader is gone).
#pragma once

#include <QString>
#include <QTextStream>

namespace ledcfg::cli {

class Output {
 public:
  Output(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}

  // One line. `keep` marks a line that tells what reached the serial line (a
  // frame that went out): when standard output fails, it is put on standard
  // error instead, so that it is not lost.
  void Line(const QString& line, bool keep = false);
  // Text as it stands, such as a help text.
  void Text(const QString& text);
  // Everything written so far has reached standard output; said once on
  // standard error when it has not.
  bool Check();
  bool failed() const { return failed_; }
  // Lines are gathered and written in large pieces, not one by one: for
  // output that no one reads as it comes (a file, a pipe). A line that
  // tells what reached the serial line is still written at once.
  void set_buffered(bool buffered) { buffered_ = buffered; }

  // One line of progress on standard error, a terminal `columns` wide (0:
  // not told), rewritten in place; `clearing` takes it away again.
  void set_progress_terminal(int columns, const QString& clearing);
  // Shows `text` as the progress line, cut to the terminal's width so that
  // no rewrite leaves a wrapped piece behind.
  void Progress(const QString& text);
  // Takes the progress line away, as before any line of standard output,
  // which may share the terminal (| tee).
  void EndProgress();

 private:
  void Failed();
  // What was given has gone out, or is gathered to go (buffered, unless
  // `at_once`); false, and said once, when standard output takes no more.
  bool Written(bool at_once);

  QTextStream& out_;
  QTextStream& err_;
  bool failed_ = false;
  bool buffered_ = false;
  int columns_ = 0;
  QString clearing_;
  bool progress_shown_ = false;
};

}  // namespace ledcfg::cli
