// SPDX-License-Identifier: MIT
// A hall's batch file: one command a line, as people write them in any
// editor. The file's encoding is found (or given), lines end at LF, CR LF or
// a CR of its own, and each line is split into words by one quoting rule:
//   - white space separates words; '#' outside quotes, at the start of a
//     line or after white space, starts a comment;
//   - "double quotes" keep white space and '#' and know the escapes \", \\,
//     \t, \r and \n, so a text can carry a line break; no other escape;
//   - 'single quotes' take everything up to the next single quote as it is;
//   - quoted and unquoted parts next to each other make one word.
// A file is read a piece at a time, so that its size does not matter.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>
#include <variant>

namespace ledcfg::cli {

enum class BatchEncoding {
  kFound,  // UTF-8 with or without BOM, UTF-16 with BOM, else GB18030
  kUtf8,
  kGb18030,
  kUtf16Le,  // found by their BOM, or given
  kUtf16Be,
};

// --encoding's word, in any case: utf-8 (utf8), gb18030 (gbk), utf-16le,
// utf-16be.
std::optional<BatchEncoding> EncodingNamed(const QString& name);

// No line of a hall's file is anywhere near this long.
inline constexpr qsizetype kLongestLine = 1'000'000;
// A whole hall is kilobytes; a larger batch is refused while it is read.
inline constexpr qint64 kLongestBatchMiB = 4;
inline constexpr qint64 kLongestBatch = kLongestBatchMiB << 20;

struct BatchLine {
  int number;  // from 1
  QString text;
};

struct BatchError {
  int line;
  QString message;
};

// Reads the whole file once to find its encoding when it is not given: the
// whole file's, or the first line that no encoding reads, that shows the
// file mixes UTF-8 with another, or that reads as UTF-8 and GB18030 alike
// with other texts. The file is left at its start.
[[nodiscard]] std::variant<BatchEncoding, BatchError> FindEncoding(QIODevice& file,
                                                                   BatchEncoding given);

// A text read a piece at a time, split into lines at LF, CR LF or a lone CR.
template <typename Text>
class LineBuffer {
 public:
  void Append(const Text& more);
  // A whole line without its end, or nothing when more is due; `end`: no
  // more comes, so what is left is the last line.
  std::optional<Text> Take(bool end);
  qsizetype Waiting() const { return buffer_.size() - start_; }

 private:
  Text buffer_;
  qsizetype start_ = 0;    // where the next line starts
  qsizetype scanned_ = 0;  // looked through for a line end up to here
};

// The lines of a file in its encoding, one at a time; `found`: the encoding
// was found, not given, which its messages say.
class BatchReader {
 public:
  BatchReader(QIODevice& file, BatchEncoding encoding, bool found = false);

  using Result = std::variant<BatchLine, BatchError>;
  // The next line, or the line that cannot be read in the encoding (which
  // ends the reading), or nothing at the end of the file.
  std::optional<Result> Next();

 private:
  bool Utf16() const;
  void Fill();
  Result Decode(const QByteArray& raw);
  Result Decode(const QString& text);

  QIODevice& file_;
  BatchEncoding encoding_;
  bool found_;
  LineBuffer<QByteArray> bytes_;
  LineBuffer<QString> text_;  // UTF-16 files, decoded
  QStringDecoder utf16_;
  qint64 read_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  int number_ = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(QByteArrayView bytes);
// UTF-8 text as it stands: a U+FEFF at its start is a character of it, which
// Qt's own conversion would drop without a word.
QString FromUtf8(QByteArrayView bytes);

// A line's words, or what is wrong with its quoting.
std::variant<QStringList, QString> SplitWords(const QString& line);

}  // namespace ledcfg::cli
