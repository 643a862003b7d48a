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
#include <functional>
#include <optional>
#include <variant>

namespace ledcfg {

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

// An encoding as people name it: "UTF-8", "GB18030", "UTF-16LE".
QString EncodingShown(BatchEncoding encoding);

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

// What a file's first bytes decide: a byte order mark (UTF-8, UTF-16; UTF-32
// is refused), or UTF-16 without one, which is named; nothing where the
// file's text must decide.
std::optional<std::variant<BatchEncoding, BatchError>> EncodingOfStart(QByteArrayView start);

// How many bytes at the start of a file in `encoding` are its byte order mark.
qsizetype ByteOrderMarkSize(QByteArrayView start, BatchEncoding encoding);

// What the pieces of a file without a byte order mark (its lines, a sheet's
// cells) say of its encoding. Each piece is known by a key of its reader's
// (a line's number), and only the first of each kind is kept.
class EncodingVotes {
 public:
  void Add(qint64 key, QByteArrayView piece);
  // The whole file's encoding, or the key of the piece that shows it cannot
  // be told, and why; `name` puts a key in a sentence ("line 5").
  std::variant<BatchEncoding, std::pair<qint64, QString>> Decide(
      const std::function<QString(qint64)>& name) const;

 private:
  qint64 not_utf8_ = 0;  // 0: none
  qint64 low_ = 0;
  qint64 wide_ = 0;
  qint64 not_gb18030_ = 0;
  qint64 neither_ = 0;
  qint64 beyond_ascii_not_gb18030_ = 0;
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

// Half of a UTF-16 surrogate pair without the other half: no character.
bool HoldsLoneSurrogate(QStringView text);

// A line's words, or what is wrong with its quoting.
std::variant<QStringList, QString> SplitWords(const QString& line);

}  // namespace ledcfg
