/*
 * Turns the raw bytes of a batch file into numbered lines, and one such line into its words.
 * DecodeBatch lets a UTF-16 mark settle the encoding when that is still to be found; otherwise it
 * splits the bytes into lines and tries UTF-8, then GB18030, so that a file is read whole in one
 * encoding or refused with a line number. SplitWords works on the text of a single line and keeps
 * nothing between calls, so a quote must be closed on the line that opens it. Both return a
 * variant: the result, or what is wrong.
 */
#include "cli/batch_file.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ledcfg::cli {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// Each line on its own, at LF, CR LF or a lone CR. For UTF-8 and GB18030 the
// raw bytes can be split: neither uses 0A or 0D inside a character.
template <typename Text, typename Char>
QList<Text> SplitLines(const Text& text, Char cr, Char lf) {
  QList<Text> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != cr && text[i] != lf) continue;
    lines << text.mid(start, i - start);
    // CR LF is one line end: in "a\r\nb" the CR at 1 ends "a", i steps on to the LF at 2, and the
    // next line starts at 3. Without the step an empty line would appear between them and shift
    // every later number.
    if (text[i] == cr && i + 1 < text.size() && text[i + 1] == lf) ++i;
    start = i + 1;
  }
  // A line end at the very end of the text opens no further line, so "a\n" is one line, while
  // "a\n\nb" is three with an empty one in the middle.
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

std::optional<QString> Decode(QStringDecoder& decoder, const QByteArray& bytes) {
  QString text = decoder.decode(bytes);
  // The decoder puts replacement characters for bad bytes and carries on, so its error flag is the
  // only sign that the text is not what was written.
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QList<BatchLine> Numbered(const QStringList& texts) {
  QList<BatchLine> lines;
  for (qsizetype i = 0; i < texts.size(); ++i) lines.append({int(i + 1), texts[i]});
  return lines;
}

// Every line in one encoding, or the number of the first that is not.
template <typename DecodeLine>
std::variant<QList<BatchLine>, int> DecodeLines(const QList<QByteArray>& raw,
                                                DecodeLine decode_line) {
  QStringList texts;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const std::optional<QString> text = decode_line(raw[i]);
    // Stopping here also matters to a decoder shared between the lines: after an error it is not
    // asked again.
    if (!text) return int(i + 1);
    texts << *text;
  }
  return Numbered(texts);
}

QStringDecoder Utf8() {
  // Stateless makes a character cut short at the end of a line an error there, instead of being
  // held back for the next line.
  return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

// One line in GB18030, or nothing when it is not: from ICU, or on Windows
// from the system's code page 54936, or 936 (GBK, which it covers) where the
// system has no 54936 (Wine).
std::optional<QString> FromGb18030(const QByteArray& bytes) {
#ifdef Q_OS_WIN
  // MultiByteToWideChar returns 0 for an input of no bytes, as it does for a failure, so an empty
  // line has to be answered before.
  if (bytes.isEmpty()) return QString();
  for (const UINT code_page : {54936u, 936u}) {
    // With no buffer the call only counts the UTF-16 units. It gives 0 for invalid bytes and for a
    // code page the system lacks, and either way the next page is tried.
    const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                      int(bytes.size()), nullptr, 0);
    if (n <= 0) continue;
    QString text(n, Qt::Uninitialized);
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
  }
  return std::nullopt;
#else
  QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) return std::nullopt;
  return Decode(decoder, bytes);
#endif
}

}  // namespace

std::variant<QList<BatchLine>, BatchError> DecodeBatch(const QByteArray& bytes,
                                                       BatchEncoding encoding) {
  // This comes before any splitting into lines, because in UTF-16 a byte 0A or 0D may be half of
  // another character.
  if (encoding == BatchEncoding::kFound &&
      (bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom))) {
    QStringDecoder decoder(
        bytes.startsWith(kUtf16LeBom) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        QStringConverter::Flag::Stateless);
    const std::optional<QString> text = Decode(decoder, bytes.mid(2));
    // The text is decoded in one go, so no closer line than the first can be named.
    if (!text) return BatchError{1, QStringLiteral("not UTF-16 text")};
    return Numbered(SplitLines(*text, QChar(u'\r'), QChar(u'\n')));
  }
  const bool bom = encoding != BatchEncoding::kGb18030 && bytes.startsWith(kUtf8Bom);
  const QList<QByteArray> raw = SplitLines(bom ? bytes.mid(3) : bytes, '\r', '\n');

  if (encoding != BatchEncoding::kGb18030) {
    QStringDecoder utf8 = Utf8();
    auto lines = DecodeLines(raw, [&utf8](const QByteArray& line) { return Decode(utf8, line); });
    if (auto* decoded = std::get_if<QList<BatchLine>>(&lines)) return *decoded;
    const int bad_line = std::get<int>(lines);
    if (encoding == BatchEncoding::kUtf8 || bom) {
      return BatchError{bad_line, QStringLiteral("not UTF-8 text")};
    }
    // One line pasted from an "ANSI" editor into a UTF-8 file: read as
    // GB18030, which takes almost any bytes, every UTF-8 line would go out
    // garbled.
    for (qsizetype i = 0; i < raw.size(); ++i) {
      // A line of plain ASCII reads the same in both encodings and proves nothing. Only one with a
      // byte from 0x80 up that still decodes as UTF-8 shows that the file is mixed.
      const bool beyond_ascii =
          std::any_of(raw[i].begin(), raw[i].end(), [](char c) { return quint8(c) >= 0x80; });
      QStringDecoder fresh = Utf8();  // an error, once met, stays with a decoder
      if (beyond_ascii && Decode(fresh, raw[i])) {
        return BatchError{bad_line, QStringLiteral("not UTF-8 text, but line %1 is: the file mixes "
                                                   "encodings; save it in one, or give "
                                                   "--encoding utf-8 or --encoding gb18030")
                                        .arg(i + 1)};
      }
    }
  }
  // Reached when GB18030 was asked for, or when some line is not UTF-8 and no line beyond ASCII
  // is.
  auto lines = DecodeLines(raw, FromGb18030);
  if (auto* decoded = std::get_if<QList<BatchLine>>(&lines)) return *decoded;
  return BatchError{std::get<int>(lines),
                    encoding == BatchEncoding::kGb18030
                        ? QStringLiteral("not GB18030 text")
                        : QStringLiteral("neither UTF-8, UTF-16 nor GB18030 text")};
}

std::variant<QStringList, QString> SplitWords(const QString& line) {
  QStringList words;
  QString word;
  // Kept apart from `word` so that "" still makes a word, an empty one: a "" 'b c'd gives three
  // words, a, the empty one and b cd.
  bool in_word = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u' ' || c == u'\t') {
      if (in_word) words << word;
      word.clear();
      in_word = false;
    } else if (c == u'#' && !in_word) {
      break;
    } else if (c == u'\'') {
      const qsizetype close = line.indexOf(u'\'', i + 1);
      if (close < 0) return QStringLiteral("a single quote is not closed");
      word += line.mid(i + 1, close - i - 1);
      in_word = true;
      // Left on the closing quote, which the loop's own step then passes; what follows without a
      // space joins the same word.
      i = close;
    } else if (c == u'"') {
      in_word = true;
      // Moves the outer loop's index and stops on the closing quote, so both loops agree on the
      // position.
      for (++i;; ++i) {
        if (i >= line.size()) return QStringLiteral("a double quote is not closed");
        if (line[i] == u'"') break;
        if (line[i] != u'\\') {
          word += line[i];
          continue;
        }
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

}  // namespace ledcfg::cli
