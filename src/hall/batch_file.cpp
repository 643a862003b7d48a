// SPDX-License-Identifier: MIT
#include "hall/batch_file.h"

#include "hall/gb18030.h"

namespace ledcfg {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// Both the size of one read and how much of the start FindEncoding() looks at before it reads the
// whole file.
constexpr qint64 kChunk = 64 * 1024;

}  // namespace

// Strict UTF-8: overlong forms, surrogates and numbers above U+10FFFF are refused too. `lo` and
// `hi` bound only the first byte after the lead; the later ones may be anything from 0x80 to 0xBF.
bool IsUtf8(QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const quint8 lead = quint8(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    quint8 lo = 0x80;
    quint8 hi = 0xBF;
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      // E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be the surrogate U+D800.
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      // F0 8F BF BF would be U+FFFF, which fits in three bytes; F4 90 80 80 would be U+110000,
      // past the last character.
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A character cut off at the end is refused before its bytes are read: for E2 82 two bytes are
    // left and `more` is 2, so the third is not there.
    if (bytes.size() - i <= more) return false;
    for (int k = 1; k <= more; ++k) {
      const quint8 next = quint8(bytes[i + k]);
      if (next < (k == 1 ? lo : 0x80) || next > (k == 1 ? hi : 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

QString FromUtf8(QByteArrayView bytes) {
  // The flag keeps a leading U+FEFF as a character, where the decoder would otherwise drop it.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

bool HoldsLoneSurrogate(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      return true;
    }
  }
  return false;
}

namespace {

QString TooLongLine() {
  return QStringLiteral("longer than %1 characters, which no line of a hall's file is")
      .arg(kLongestLine);
}

// The bytes of a line may be four for each of its characters.
constexpr qsizetype kLongestRawLine = 4 * kLongestLine;

}  // namespace

template <typename Text>
void LineBuffer<Text>::Append(const Text& more) {
  // Drops the lines already taken, once for each append and not for each line. Both positions move
  // back together: with start_ 5 and scanned_ 8 the search goes on at 3, the same character as
  // before.
  buffer_.remove(0, start_);
  scanned_ -= start_;
  start_ = 0;
  buffer_ += more;
}

template <typename Text>
std::optional<Text> LineBuffer<Text>::Take(bool end) {
  // Goes on from scanned_, so a long line that comes in pieces is not searched from its beginning
  // each time. With "a\r" in and more to come, the search stops at the CR; after "\nb" is appended
  // it gives "a", and the next line starts at the 'b'.
  for (qsizetype i = scanned_; i < buffer_.size(); ++i) {
    const auto c = buffer_[i];
    if (c != u'\r' && c != u'\n') continue;
    // A CR at the end of what is in may be the first half of a CR LF.
    if (c == u'\r' && i + 1 == buffer_.size() && !end) {
      scanned_ = i;
      return std::nullopt;
    }
    Text line = buffer_.mid(start_, i - start_);
    start_ = c == u'\r' && i + 1 < buffer_.size() && buffer_[i + 1] == u'\n' ? i + 2 : i + 1;
    scanned_ = start_;
    return line;
  }
  scanned_ = buffer_.size();
  // A last line without a line end is still a line, but a text that ends in a line end has no
  // empty line after it.
  if (!end || start_ == buffer_.size()) return std::nullopt;
  Text line = buffer_.mid(start_);
  start_ = scanned_;
  return line;
}

// The members are defined in this source file, so the two kinds in use are instantiated here:
// bytes for UTF-8 and GB18030, decoded text for UTF-16.
template class LineBuffer<QByteArray>;
template class LineBuffer<QString>;

std::optional<BatchEncoding> EncodingNamed(const QString& name) {
  const QString lower = name.toLower();
  if (lower == u"utf-8" || lower == u"utf8") return BatchEncoding::kUtf8;
  if (lower == u"gb18030" || lower == u"gbk") return BatchEncoding::kGb18030;
  if (lower == u"utf-16le") return BatchEncoding::kUtf16Le;
  if (lower == u"utf-16be") return BatchEncoding::kUtf16Be;
  return std::nullopt;
}

QString EncodingShown(BatchEncoding encoding) {
  switch (encoding) {
    case BatchEncoding::kUtf8:
      return QStringLiteral("UTF-8");
    case BatchEncoding::kGb18030:
      return QStringLiteral("GB18030");
    case BatchEncoding::kUtf16Le:
      return QStringLiteral("UTF-16LE");
    case BatchEncoding::kUtf16Be:
      return QStringLiteral("UTF-16BE");
    case BatchEncoding::kFound:
      break;
  }
  return QStringLiteral("?");
}

namespace {

// The length is given because the zero bytes would otherwise end the string early, or at once.
const QByteArray kUtf32LeBom("\xFF\xFE\x00\x00", 4);
const QByteArray kUtf32BeBom("\x00\x00\xFE\xFF", 4);

// What a line's bytes are as UTF-8.
enum class Utf8Reading {
  kAscii,
  // Its characters beyond ASCII are all below U+0800 (Cyrillic, Greek,
  // Latin accents). GBK's byte pairs often read so: 谢谢 in GBK is "лл".
  kLow,
  // It holds characters from U+0800 on, as a hall's Chinese texts do.
  kWide,
  kNotUtf8,
};

Utf8Reading ReadingOf(QByteArrayView line) {
  if (!IsUtf8(line)) return Utf8Reading::kNotUtf8;
  bool beyond_ascii = false;
  for (char c : line) {
    const quint8 byte = quint8(c);
    // In valid UTF-8 the following bytes end at 0xBF and the two-byte leads at 0xDF, so from 0xE0
    // on a byte can only lead a longer character.
    if (byte >= 0xE0) return Utf8Reading::kWide;  // a three- or four-byte character
    if (byte >= 0x80) beyond_ascii = true;
  }
  return beyond_ascii ? Utf8Reading::kLow : Utf8Reading::kAscii;
}

// A file without a BOM whose zero bytes stand at every other place is
// UTF-16 text; no UTF-8 or GB18030 text holds a zero byte.
std::optional<BatchEncoding> Utf16WithoutBom(QByteArrayView start) {
  qsizetype even = 0;
  qsizetype odd = 0;
  for (qsizetype i = 0; i < start.size(); ++i) {
    // An ASCII character has its zero byte second in little-endian UTF-16, at an odd place, and
    // first in big-endian.
    if (start[i] == 0) ++(i % 2 ? odd : even);
  }
  const qsizetype pairs = start.size() / 2;
  if (pairs == 0) return std::nullopt;
  // A quarter of the pairs is enough, so that a text with many Chinese characters, which mostly
  // have no zero byte, is still told by its ASCII ones. "AB" as 41 00 42 00 has two pairs, two odd
  // zeros and no even one: little-endian.
  if (odd * 4 >= pairs && even * 4 < pairs) return BatchEncoding::kUtf16Le;
  if (even * 4 >= pairs && odd * 4 < pairs) return BatchEncoding::kUtf16Be;
  return std::nullopt;
}

QString TellEncoding() { return QStringLiteral("give --encoding utf-8 or --encoding gb18030"); }

}  // namespace

// An empty result is no error: the start settles nothing, and the lines have to be read.
std::optional<std::variant<BatchEncoding, BatchError>> EncodingOfStart(QByteArrayView start) {
  // Asked before UTF-16, because the little-endian UTF-32 mark begins with the UTF-16 one.
  if (start.startsWith(kUtf32LeBom) || start.startsWith(kUtf32BeBom)) {
    return BatchError{1, QStringLiteral("UTF-32 text, which is not taken: save the file as "
                                        "UTF-8")};
  }
  if (start.startsWith(kUtf16LeBom)) return BatchEncoding::kUtf16Le;
  if (start.startsWith(kUtf16BeBom)) return BatchEncoding::kUtf16Be;
  // A BOM promises UTF-8: the reading holds the file to it.
  if (start.startsWith(kUtf8Bom)) return BatchEncoding::kUtf8;
  if (const std::optional<BatchEncoding> utf16 = Utf16WithoutBom(start)) {
    const bool le = *utf16 == BatchEncoding::kUtf16Le;
    return BatchError{
        1, QStringLiteral("UTF-16 text (%1) without a byte order mark: give "
                          "--encoding %2")
               .arg(le ? u"little-endian" : u"big-endian", le ? u"utf-16le" : u"utf-16be")};
  }
  return std::nullopt;
}

// Each vote keeps the key of the first piece that cast it, for the message. Zero stands for no
// such piece, so keys must not be zero.
void EncodingVotes::Add(qint64 key, QByteArrayView piece) {
  auto first = [key](qint64& at) {
    if (!at) at = key;
  };
  const Utf8Reading reading = ReadingOf(piece);
  // Pure ASCII reads the same both ways and casts no vote.
  if (reading == Utf8Reading::kAscii) return;
  if (reading == Utf8Reading::kLow) first(low_);
  if (reading == Utf8Reading::kWide) first(wide_);
  if (reading == Utf8Reading::kNotUtf8) first(not_utf8_);
  if (DecodeCodePage936(piece)) return;
  first(not_gb18030_);
  first(reading == Utf8Reading::kNotUtf8 ? neither_ : beyond_ascii_not_gb18030_);
}

// UTF-8 where every piece is UTF-8 and holds a hall's characters, else
// GB18030 (what Notepad on a Chinese Windows saves as "ANSI") where every
// piece is that. A line pasted from an "ANSI" editor into a UTF-8 file makes
// the file neither: GB18030 would read its UTF-8 lines garbled. A file that
// both read, without a character of a hall's texts in its UTF-8 reading,
// is either.
std::variant<BatchEncoding, std::pair<qint64, QString>> EncodingVotes::Decide(
    const std::function<QString(qint64)>& name) const {
  const bool utf8 = !not_utf8_;
  const bool gb18030 = !not_gb18030_;
  if (utf8 && (wide_ || !gb18030 || !low_)) return BatchEncoding::kUtf8;
  if (utf8) {
    return std::pair{low_, QStringLiteral("reads as UTF-8 and as GB18030 alike, and they give "
                                          "other texts: ") +
                               TellEncoding()};
  }
  if (neither_)
    return std::pair{neither_, QStringLiteral("neither UTF-8, UTF-16 nor GB18030 text")};
  // Low pieces do not stand against GB18030, since its byte pairs often read so; a wide one does.
  if (gb18030 && !wide_) return BatchEncoding::kGb18030;
  // Not zero here: with GB18030 possible, wide_ must be set to come this far; without it, and with
  // no piece that is neither, the piece that failed as GB18030 was UTF-8 beyond ASCII.
  const qint64 utf8_piece = gb18030 ? wide_ : beyond_ascii_not_gb18030_;
  return std::pair{not_utf8_, QStringLiteral("not UTF-8 text, but %1 is: the file mixes "
                                             "encodings; save it in one, or ")
                                      .arg(name(utf8_piece)) +
                                  TellEncoding()};
}

namespace {

std::variant<EncodingVotes, BatchError> ReadAllLines(QIODevice& file) {
  LineBuffer<QByteArray> lines;
  EncodingVotes votes;
  int number = 0;
  bool end = false;
  for (;;) {
    const std::optional<QByteArray> line = lines.Take(end);
    if (!line) {
      if (end) break;
      // Asked before each further read, so a line without an end cannot make the buffer grow on
      // with the file.
      if (lines.Waiting() > kLongestRawLine) return BatchError{number + 1, TooLongLine()};
      const QByteArray more = file.read(kChunk);
      // An empty read is the end, but the loop goes round again: Take() may still hold back a last
      // line or a CR.
      end = more.isEmpty();
      lines.Append(more);
      continue;
    }
    // Numbers start at 1, as the votes need.
    votes.Add(++number, *line);
  }
  return votes;
}

}  // namespace

std::variant<BatchEncoding, BatchError> FindEncoding(QIODevice& file, BatchEncoding given) {
  // An encoding the caller names is not tested here; BatchReader checks each line against it as it
  // decodes.
  if (given != BatchEncoding::kFound) return given;
  if (auto decided = EncodingOfStart(file.peek(kChunk))) return *decided;
  // The encoding is the whole file's.
  const auto lines = ReadAllLines(file);
  // Back to the start for the BatchReader that follows, before the error is looked at. The device
  // must therefore be one that can seek; the peek above moved nothing.
  file.seek(0);
  if (const auto* error = std::get_if<BatchError>(&lines)) return *error;
  const auto decided = std::get<EncodingVotes>(lines).Decide(
      [](qint64 line) { return QStringLiteral("line %1").arg(line); });
  if (const auto* problem = std::get_if<std::pair<qint64, QString>>(&decided)) {
    return BatchError{int(problem->first), problem->second};
  }
  return std::get<BatchEncoding>(decided);
}

qsizetype ByteOrderMarkSize(QByteArrayView start, BatchEncoding encoding) {
  switch (encoding) {
    case BatchEncoding::kUtf16Le:
      return start.startsWith(kUtf16LeBom) ? 2 : 0;
    case BatchEncoding::kUtf16Be:
      return start.startsWith(kUtf16BeBom) ? 2 : 0;
    case BatchEncoding::kGb18030:
      return 0;
    case BatchEncoding::kFound:
    case BatchEncoding::kUtf8:
      break;
  }
  return start.startsWith(kUtf8Bom) ? 3 : 0;
}

BatchReader::BatchReader(QIODevice& file, BatchEncoding encoding, bool found)
    : file_(file),
      encoding_(encoding),
      found_(found),
      utf16_(encoding == BatchEncoding::kUtf16Be ? QStringConverter::Utf16BE
                                                 : QStringConverter::Utf16LE,
             QStringConverter::Flag::ConvertInitialBom) {
  // Only the mark of the reader's own encoding is skipped, so that it does not become part of the
  // first line. The device is kept by reference and must outlive the reader.
  file_.skip(ByteOrderMarkSize(file_.peek(3), encoding_));
}

bool BatchReader::Utf16() const {
  return encoding_ == BatchEncoding::kUtf16Le || encoding_ == BatchEncoding::kUtf16Be;
}

void BatchReader::Fill() {
  const QByteArray more = file_.read(kChunk);
  at_end_ = more.isEmpty();
  // Counts bytes without the mark, for the check in Next() that UTF-16 ends on a whole unit.
  read_ += more.size();
  if (Utf16()) {
    // UTF-16 is decoded before it is cut into lines, because a byte 0x0A may be half of a
    // character: U+4E0A is 0A 4E in little-endian. The decoder is a member so that it keeps a half
    // unit from one chunk to the next.
    text_.Append(utf16_.decode(more));
  } else {
    bytes_.Append(more);
  }
}

// Gives one line or one error for each call. Nothing is returned both at the end and after an
// error, so a caller has to heed the error when it comes.
std::optional<BatchReader::Result> BatchReader::Next() {
  while (!failed_) {
    if (Utf16()) {
      if (std::optional<QString> line = text_.Take(at_end_)) return Decode(*line);
    } else if (std::optional<QByteArray> line = bytes_.Take(at_end_)) {
      return Decode(*line);
    }
    if (at_end_) {
      // A UTF-16 file ends on a whole code unit.
      if (Utf16() && read_ % 2 != 0) {
        failed_ = true;
        // The last line has been given out by now, so number_ is its number, or 0 where there was
        // none.
        return BatchError{qMax(number_, 1),
                          QStringLiteral("not UTF-16 text: it ends in half a character")};
      }
      return std::nullopt;
    }
    // Bytes are divided by four, the most one character takes, so a line is not refused here while
    // it could still be within the limit.
    if ((Utf16() ? text_.Waiting() : bytes_.Waiting() / 4) > kLongestLine) {
      failed_ = true;
      return BatchError{number_ + 1, TooLongLine()};
    }
    Fill();
  }
  return std::nullopt;
}

BatchReader::Result BatchReader::Decode(const QByteArray& raw) {
  ++number_;
  std::optional<QString> text;
  QString problem;
  if (encoding_ == BatchEncoding::kUtf8) {
    // Tested first, because the decoder does not fail on bad bytes but puts replacement characters
    // in their place.
    if (IsUtf8(raw)) text = FromUtf8(raw);
    problem = QStringLiteral("not UTF-8 text");
  } else {
    text = DecodeCodePage936(raw);
    // Where the encoding was found and not given, the other encodings have been tried as well, and
    // the message says so.
    problem = found_ ? QStringLiteral("neither UTF-8, UTF-16 nor GB18030 text")
                     : QStringLiteral("not GB18030 text");
  }
  if (!text) {
    // Ends the reading: Next() gives nothing more after this error.
    failed_ = true;
    return BatchError{number_, problem};
  }
  return BatchLine{number_, *text};
}

BatchReader::Result BatchReader::Decode(const QString& text) {
  ++number_;
  if (HoldsLoneSurrogate(text)) {
    failed_ = true;
    return BatchError{number_,
                      QStringLiteral("not UTF-16 text: half a character (a lone surrogate)")};
  }
  return BatchLine{number_, text};
}

// Splits much as a shell does. Quotes do not end a word, so a'b c'"d" is the one word "ab cd".
// Outside double quotes a backslash is a plain character.
std::variant<QStringList, QString> SplitWords(const QString& line) {
  QStringList words;
  QString word;
  // Kept apart from `word`, so that '' or "" gives an empty word and not none.
  bool in_word = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u' ' || c == u'\t') {
      if (in_word) words << word;
      word.clear();
      in_word = false;
    } else if (c == u'#' && !in_word) {
      // A '#' begins a comment only where a word could begin: a#b is a word.
      break;
    } else if (c == u'\'') {
      const qsizetype close = line.indexOf(u'\'', i + 1);
      if (close < 0) return QStringLiteral("a single quote is not closed");
      word += line.mid(i + 1, close - i - 1);
      in_word = true;
      // Left on the closing quote, which the loop's own step then passes.
      i = close;
    } else if (c == u'"') {
      in_word = true;
      for (++i;; ++i) {
        if (i >= line.size()) return QStringLiteral("a double quote is not closed");
        if (line[i] == u'"') break;
        if (line[i] != u'\\') {
          word += line[i];
          continue;
        }
        // Steps onto the character after the backslash, so an escaped quote does not close the
        // text. A backslash as the line's last character leaves the quote open.
        if (++i >= line.size()) return QStringLiteral("a double quote is not closed");
        switch (line[i].unicode()) {
          case u'"':
          case u'\\':
            word += line[i];
            break;
          case u't':
            word += u'\t';
            break;
          case u'r':
            word += u'\r';
            break;
          case u'n':
            word += u'\n';
            break;
          default:
            return QStringLiteral(
                       "unknown escape \\%1 in double quotes (single quotes take a text as it is)")
                .arg(line[i]);
        }
      }
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words << word;
  return words;
}

}  // namespace ledcfg
