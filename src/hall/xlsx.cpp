// SPDX-License-Identifier: MIT
#include "hall/xlsx.h"

#include <zlib.h>

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace ledcfg {
namespace {

// Reads one worksheet of a workbook into rows of text, and writes rows of text as a new workbook,
// with zlib for the zip container and Qt's XML streams for the parts inside it. Reading indexes
// the zip directory, finds the worksheet's part through the workbook and its relationships, then
// loads the shared strings and the date styles, since a cell may hold only an index into either.
// The first failure ends the reading and comes back as a message in place of the rows. Writing
// collects the parts in one ZipWriter, which is finished once, after the last part. Both
// directions share the signatures, the cell names and the _xHHHH_ escapes.
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kDirectoryEnd = 0x06054b50;
// The sizes of the three records without their variable tails (name, extra field, comment), so
// each is the least that must lie in the file before the record's fields may be read.
constexpr int kLocalHeaderSize = 30;
constexpr int kDirectoryEntrySize = 46;
constexpr int kDirectoryEndSize = 22;
// A zip's closing record sits within its comment's longest from the end.
constexpr int kLongestComment = 0xFFFF;
// No hall has more: a row number or a column past these is no hall's.
constexpr int kLastRow = 1'048'576;
constexpr int kLastColumn = 16'384;

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Serves twice: it is the namespace of the r:id attribute that ties a sheet to its relationship,
// and, with a slash and a word after it, the type of each relationship written.
const QString kOfficeRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Little-endian, as zip stores its numbers: the bytes 50 4B give 0x4B50. The quint8 casts keep a
// byte from 0x80 up from being sign-extended over the other one. Nothing here checks the range, so
// callers first make sure that the bytes lie inside `b`.
quint16 U16(QByteArrayView b, qsizetype at) {
  return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
quint32 U32(QByteArrayView b, qsizetype at) {
  return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16;
}

// One directory entry. `packed` and `size` are the byte counts before and after unpacking, `crc`
// is that of the unpacked bytes, and `local` is where the part's local header begins in the file.
struct ZipEntry {
  QString name;
  quint16 flags;
  quint16 method;
  quint32 crc;
  quint32 packed;
  quint32 size;
  quint32 local;
};

using Entries = QHash<QString, ZipEntry>;

// Indexes the zip by part name from its central directory, which is found from the closing record
// at the end of the file. Each entry is checked to lie before that record before its fields are
// used. Of two entries with one name the later replaces the earlier.
std::variant<Entries, QString> Directory(QByteArrayView file) {
  const qsizetype lowest = qMax<qsizetype>(0, file.size() - kDirectoryEndSize - kLongestComment);
  // The search goes backwards from the last place a closing record fits, so the last signature in
  // the file wins. A file shorter than 22 bytes starts below zero, skips the loop and is refused,
  // with no byte read.
  qsizetype end = file.size() - kDirectoryEndSize;
  while (end >= lowest && (end < 0 || U32(file, end) != kDirectoryEnd)) --end;
  if (end < lowest) return QStringLiteral("not a workbook: no zip directory");
  const quint16 count = U16(file, end + 10);
  const quint32 size = U32(file, end + 12);
  const quint32 start = U32(file, end + 16);
  // A start of 0xFFFFFFFF is zip64's sign that the real offset is kept elsewhere, which is not
  // read here. The sum is taken in 64 bits: in 32, a start of 0xFFFFFFF0 and a size of 0x20 would
  // wrap to 0x10 and pass.
  if (start == 0xFFFFFFFF || qint64(start) + size > end) {
    return QStringLiteral("not a workbook: its zip directory is damaged");
  }
  Entries entries;
  qsizetype at = start;
  // The walk goes by the count, not by the directory's size, so each step has to prove anew that a
  // whole entry with the right signature lies before the closing record.
  for (int i = 0; i < count; ++i) {
    if (at + kDirectoryEntrySize > end || U32(file, at) != kDirectoryEntry) {
      return QStringLiteral("not a workbook: its zip directory is damaged");
    }
    ZipEntry entry{{},
                   U16(file, at + 8),
                   U16(file, at + 10),
                   U32(file, at + 16),
                   U32(file, at + 20),
                   U32(file, at + 24),
                   U32(file, at + 42)};
    // An entry is 46 bytes, then its name, extra field and comment, whose lengths stand at 28, 30
    // and 32. With a name of 15 bytes and neither of the others, the next entry begins 61 bytes
    // on.
    const quint16 name_size = U16(file, at + 28);
    const qsizetype next =
        at + kDirectoryEntrySize + name_size + U16(file, at + 30) + U16(file, at + 32);
    if (next > end) return QStringLiteral("not a workbook: its zip directory is damaged");
    entry.name = QString::fromUtf8(file.sliced(at + kDirectoryEntrySize, name_size));
    entries.insert(entry.name, entry);
    at = next;
  }
  return entries;
}

// Gives a part's bytes, stored or deflated, once their size and CRC match what the directory says.
// The sizes are taken from the directory and not from the local header, where a zip written as a
// stream may leave them zero.
std::variant<QByteArray, QString> Unpack(QByteArrayView file, const ZipEntry& entry) {
  const auto damaged = [&entry] {
    return QStringLiteral("not a workbook: its part %1 is damaged").arg(entry.name);
  };
  // Bit 0 of the flags marks an encrypted entry. It is tested first, so that the user hears of the
  // password and not of a damaged part.
  if (entry.flags & 1)
    return QStringLiteral("the workbook is encrypted: save it without a password");
  // Turns away a part that admits its size before any memory is spent on it; the loop below
  // measures what really comes out.
  if (entry.size > kLongestPart) {
    return QStringLiteral("its part %1 unpacks to more than %2 MiB: no hall's does")
        .arg(entry.name)
        .arg(kLongestPartMiB);
  }
  // Widened to 64 bits, so that the sums below cannot wrap for offsets and sizes near 4 GiB.
  const qint64 local = entry.local;
  if (local + kLocalHeaderSize > file.size() || U32(file, local) != kLocalHeader) return damaged();
  // The name and extra lengths are read again from the local header, because its extra field may
  // differ in length from the directory's. Using the directory's could begin the data some bytes
  // off.
  const qint64 data = local + kLocalHeaderSize + U16(file, local + 26) + U16(file, local + 28);
  if (data + qint64(entry.packed) > file.size()) return damaged();
  const QByteArrayView packed = file.sliced(data, entry.packed);
  QByteArray out;
  if (entry.method == 0) {
    out = packed.toByteArray();
  } else if (entry.method == 8) {
    z_stream z{};
    // Negative window bits mean raw deflate, without zlib's header and checksum, which is how zip
    // holds its data.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return damaged();
    // The cast only satisfies zlib's non-const pointer: inflate reads its input and does not write
    // to it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    char chunk[64 * 1024];
    int status = Z_OK;
    // Every pass offers a fresh 64 KiB of output, so `out` can pass the bound by one chunk at the
    // most before it is caught. Input that is cut short ends in a status other than Z_STREAM_END
    // and is reported as damage.
    while (status == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      status = inflate(&z, Z_NO_FLUSH);
      out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
      // Whatever its directory claims: a part that unpacks past the bound
      // is a zip bomb.
      if (out.size() > kLongestPart) {
        inflateEnd(&z);
        return QStringLiteral("its part %1 unpacks to more than %2 MiB: no hall's does")
            .arg(entry.name)
            .arg(kLongestPartMiB);
      }
      if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return damaged();
  } else {
    return QStringLiteral("its part %1 is packed in a way no spreadsheet uses").arg(entry.name);
  }
  // Also the only check on a stored part, whose bytes were copied as they lie.
  if (out.size() != qsizetype(entry.size) ||
      crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != entry.crc) {
    return damaged();
  }
  return out;
}

// OOXML writes a character XML cannot hold as _xHHHH_, and a _x that
// begins such a sequence as _x005F_x.
QString Unescaped(const QString& text) {
  // Most texts hold no escape, and this spares them the regular expression.
  if (!text.contains(QLatin1String("_x"))) return text;
  static const QRegularExpression kEscape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype at = 0;
  // Matches do not overlap, which keeps an escaped underscore right: _x005F_x000D_ gives an
  // underscore for its first seven characters, then x000D_ as it stands, so the text _x000D_ comes
  // back and not a CR.
  for (auto it = kEscape.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).sliced(at, m.capturedStart() - at);
    out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
    at = m.capturedEnd();
  }
  out += QStringView(text).sliced(at);
  return out;
}

// A CR too: XML takes a CR in a text for a line's end, and gives an LF.
QString Escaped(const QString& text) {
  static const QRegularExpression kLooksEscaped(QStringLiteral("^_x[0-9A-Fa-f]{4}_"));
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool control = c.unicode() < 0x20 && c != u'\t' && c != u'\n';
    // An underscore is escaped only where the text from it on would read as an escape: _x0041_ is
    // written _x005F_x0041_, while a_b stays a_b. Without this the reader would turn such a text
    // into the letter A.
    if (control || (c == u'_' && kLooksEscaped.match(QStringView(text).sliced(i)).hasMatch())) {
      out += QStringLiteral("_x%1_").arg(
          QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    } else {
      out += c;
    }
  }
  return out;
}

// The parts of a workbook as XML, read without a document type definition.
class Parts {
 public:
  Parts(QByteArrayView file, Entries entries) : file_(file), entries_(std::move(entries)) {}

  bool Has(const QString& name) const { return entries_.contains(name); }
  // The part unpacked, or why it cannot be.
  std::variant<QByteArray, QString> Bytes(const QString& name) const {
    if (!entries_.contains(name)) {
      return QStringLiteral("not a workbook: it has no %1").arg(name);
    }
    return Unpack(file_, entries_.value(name));
  }

 private:
  // A view, not a copy: the workbook's bytes must outlive this object. ReadWorkbook keeps to that
  // by holding it as a local beside its parameter.
  QByteArrayView file_;
  Entries entries_;
};

// What keeps a text from being found: a part's or a cell's fault.
struct Refused {
  QString why;
};
using Found = std::variant<QString, Refused>;

QString HoldsADocumentType(const QString& part) {
  return QStringLiteral(
             "its part %1 holds a document type definition, which no spreadsheet "
             "writes")
      .arg(part);
}

QString Damaged(const QString& part) { return QStringLiteral("its part %1 is damaged").arg(part); }

// Reads every start element of `xml`, calling `element` with the reader;
// false, with `error` set, when the XML is bad or has a DTD.
template <typename Each>
bool ForEachElement(const QByteArray& xml, const QString& part, QString* error, Each element) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // Stops at the declaration, before any element of the part is handed on, so no entity declared
    // there ends up in a text.
    if (token == QXmlStreamReader::DTD) {
      *error = HoldsADocumentType(part);
      return false;
    }
    if (token == QXmlStreamReader::StartElement) {
      // The callback may move the reader on, as StringItem does to the end of its item; the loop
      // then continues from there and does not see the elements in between.
      if (!element(reader)) {
        if (error->isEmpty()) *error = Damaged(part);
        return false;
      }
    }
  }
  // atEnd() is true after a parse error as well as at the document's end, so leaving the loop does
  // not yet mean that the whole part was read.
  if (reader.hasError()) {
    *error = QStringLiteral("its part %1 is not XML: %2").arg(part, reader.errorString());
    return false;
  }
  return true;
}

// The text of a string item (<si>, <is>): its <t>, or its runs' <t> in
// turn; phonetic guides (<rPh>) are no part of it.
QString StringItem(QXmlStreamReader& reader) {
  QString text;
  const QStringView end = reader.name();
  // The depth inside phonetic guides. Their <t> has the same name as the text's own, and would
  // otherwise add the reading of the characters to the characters.
  int phonetic = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == u"rPh") ++phonetic;
    if (reader.isEndElement() && reader.name() == u"rPh") --phonetic;
    if (reader.isStartElement() && reader.name() == u"t" && phonetic == 0) {
      // Runs are joined before the escapes are resolved, and readElementText leaves the reader on
      // </t>, so the same <t> is not met twice.
      text += reader.readElementText();
    }
    if (reader.isEndElement() && reader.name() == end) break;
  }
  return Unescaped(text);
}

// Whether a number format shows a date or a time: a built-in one, or one
// whose code has y, m, d, h or s outside quotes and brackets.
bool IsDateFormat(int id, const QHash<int, QString>& custom) {
  // Built-in formats are known by number alone and need no code in the workbook, so they are
  // tested before the custom ones.
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58)) {
    return true;
  }
  if (!custom.contains(id)) return false;
  QString code = custom.value(id);
  // Takes out what is shown literally or steers the display: quoted texts, brackets, and the
  // character after a backslash, an underscore or a star. Without it the d of [Red] in [Red]0
  // would pass for a day. From yyyy"年"m"月" the letters yyyym remain, and it is a date.
  code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.|_.|\\*.")));
  return code.contains(QRegularExpression(QStringLiteral("[yYmMdDhHsS]")));
}

// Which cell styles show dates, by their index.
std::variant<QList<bool>, QString> DateStyles(const Parts& parts) {
  QList<bool> dates;
  // A workbook without styles gives an empty list, and the lookup in CellText then answers false
  // for any style index.
  if (!parts.Has(QStringLiteral("xl/styles.xml"))) return dates;
  const auto bytes = parts.Bytes(QStringLiteral("xl/styles.xml"));
  if (const auto* error = std::get_if<QString>(&bytes)) return *error;
  QHash<int, QString> custom;
  QList<int> formats;
  bool in_cell_formats = false;
  QString error;
  // Formats first, styles after them, as the part orders them.
  const bool read =
      ForEachElement(std::get<QByteArray>(bytes), QStringLiteral("xl/styles.xml"), &error,
                     [&](QXmlStreamReader& reader) {
                       const QXmlStreamAttributes a = reader.attributes();
                       if (reader.name() == u"numFmt") {
                         custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                       a.value(QLatin1String("formatCode")).toString());
                       } else if (reader.name() == u"cellXfs") {
                         in_cell_formats = true;
                       } else if (reader.name() == u"cellStyleXfs" || reader.name() == u"dxfs") {
                         // The <xf> of cellStyleXfs bear the same name as those of cellXfs, but a
                         // cell's style counts only the latter. Taking in both would shift every
                         // index.
                         in_cell_formats = false;
                       } else if (reader.name() == u"xf" && in_cell_formats) {
                         formats << a.value(QLatin1String("numFmtId")).toInt();
                       }
                       return true;
                     });
  if (!read) return error;
  // Judged only after the whole part is read, when `custom` holds all the formats. The list's
  // order is that of the <xf> elements, which is what a cell's s attribute counts from 0.
  for (const int id : formats) dates << IsDateFormat(id, custom);
  return dates;
}

// The texts that cells of type s name by their position, from 0. A workbook without this part has
// none, and any such cell is then refused.
std::variant<QStringList, QString> SharedStrings(const Parts& parts) {
  QStringList strings;
  if (!parts.Has(QStringLiteral("xl/sharedStrings.xml"))) return strings;
  const auto bytes = parts.Bytes(QStringLiteral("xl/sharedStrings.xml"));
  if (const auto* error = std::get_if<QString>(&bytes)) return *error;
  QString error;
  const bool read =
      ForEachElement(std::get<QByteArray>(bytes), QStringLiteral("xl/sharedStrings.xml"), &error,
                     [&](QXmlStreamReader& reader) {
                       // An empty item is added too: leaving it out would move every later text
                       // down by one.
                       if (reader.name() == u"si") strings << StringItem(reader);
                       return true;
                     });
  if (!read) return error;
  return strings;
}

// The part of the worksheet named `name`, or of the first.
Found WorksheetPart(const Parts& parts, const QString& name) {
  const auto workbook = parts.Bytes(QStringLiteral("xl/workbook.xml"));
  if (const auto* error = std::get_if<QString>(&workbook)) return Refused{*error};
  QString id;
  QStringList names;
  QString error;
  bool read = ForEachElement(
      std::get<QByteArray>(workbook), QStringLiteral("xl/workbook.xml"), &error,
      [&](QXmlStreamReader& reader) {
        if (reader.name() != u"sheet") return true;
        const QString sheet = reader.attributes().value(QLatin1String("name")).toString();
        names << sheet;
        if (id.isEmpty() && (name.isEmpty() || sheet == name)) {
          // Asked for by namespace and not as r:id, since a workbook may bind another prefix to
          // it.
          id = reader.attributes().value(kOfficeRelationships, QLatin1String("id")).toString();
        }
        return true;
      });
  if (!read) return Refused{error};
  if (id.isEmpty()) {
    return Refused{name.isEmpty()
                       ? QStringLiteral("the workbook has no worksheet")
                       : QStringLiteral("the workbook has no worksheet named \"%1\"; it has: %2")
                             .arg(name, names.join(QStringLiteral(", ")))};
  }
  const auto relations = parts.Bytes(QStringLiteral("xl/_rels/workbook.xml.rels"));
  if (const auto* error = std::get_if<QString>(&relations)) return Refused{*error};
  QString target;
  read =
      ForEachElement(std::get<QByteArray>(relations), QStringLiteral("xl/_rels/workbook.xml.rels"),
                     &error, [&](QXmlStreamReader& reader) {
                       if (reader.name() == u"Relationship" &&
                           reader.attributes().value(QLatin1String("Id")) == id) {
                         target = reader.attributes().value(QLatin1String("Target")).toString();
                       }
                       return true;
                     });
  if (!read || target.isEmpty()) {
    return Refused{error.isEmpty()
                       ? QStringLiteral("not a workbook: its worksheet is not where it says")
                       : error};
  }
  // Relative to xl/, or from the package's root.
  return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

// "B7": column 1, row 7; nothing for what no cell is called.
std::optional<std::pair<int, int>> CellPlace(QStringView reference) {
  int column = 0;
  qsizetype at = 0;
  while (at < reference.size() && reference[at] >= u'A' && reference[at] <= u'Z' && at < 3) {
    column = column * 26 + (reference[at].unicode() - u'A' + 1);
    ++at;
  }
  bool number = false;
  const int row = reference.sliced(at).toInt(&number);
  if (at == 0 || !number || row < 1 || row > kLastRow || column > kLastColumn) {
    return std::nullopt;
  }
  return std::pair{column - 1, row};
}

// The inverse of CellPlace, with the column from 0 and the row from 1. Since there is no zero
// digit, 1 is taken off before each division: column 27 starts as 28, gives B, leaves 1, gives A,
// and the name begins with AB.
QString CellName(int column, int row) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row);
}

// A number cell as the program takes it: a whole number's digits.
std::optional<QString> WholeNumber(const QString& value) {
  bool number = false;
  const double v = value.toDouble(&number);
  if (!number || !std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9e15)
    return std::nullopt;
  return QString::number(qint64(v));
}

// What one <c> holds before it is judged: its t and s attributes and its children. An optional
// left unset means that the element was not there.
struct CellRead {
  QString type;
  int style = 0;
  bool formula = false;
  std::optional<QString> value;  // <v>
  std::optional<QString> inline_text;
};

// Turns a cell into the text the program takes, or refuses it with the cell's name where the
// stored value is not what the user sees, as with a date, which is stored as a number. A formula
// counts by the value kept beside it; it is not worked out here.
Found CellText(const CellRead& cell, const QString& where, const QStringList& strings,
               const QList<bool>& dates) {
  const auto refused = [&where](const QString& why) {
    return Found(Refused{QStringLiteral("cell %1 %2").arg(where, why)});
  };
  const auto text = [](const QString& t) { return Found(t); };
  // Comes before the test for a missing value, because an inline text has no <v>. Its escapes were
  // already resolved by StringItem.
  if (cell.type == u"inlineStr") return text(cell.inline_text.value_or(QString()));
  // An empty value is none: openpyxl writes a formula's that way.
  if (!cell.value || cell.value->isEmpty()) {
    if (cell.formula)
      return refused(
          QStringLiteral("holds a formula with no value kept: save it "
                         "from the spreadsheet again, or type the "
                         "value"));
    return text(QString());
  }
  // Text types are settled before the date styles are looked at, so a text in a cell formatted as
  // a date is still taken as text.
  if (cell.type == u"s") {
    bool number = false;
    const int index = cell.value->toInt(&number);
    if (!number || index < 0 || index >= strings.size()) {
      return refused(QStringLiteral("names a text the workbook does not hold"));
    }
    return text(strings[index]);
  }
  // A text kept directly in <v>, as a formula's result is. It has not been through StringItem, so
  // its escapes are resolved here.
  if (cell.type == u"str") return text(Unescaped(*cell.value));
  if (cell.type == u"b") {
    return refused(QStringLiteral("holds %1, a truth value: type it as text")
                       .arg(*cell.value == u"1" ? "TRUE" : "FALSE"));
  }
  if (cell.type == u"e") return refused(QStringLiteral("holds the error %1").arg(*cell.value));
  // A style index past the list gives false, so such a cell is taken as a plain number.
  if (cell.type == u"d" || dates.value(cell.style)) {
    return refused(QStringLiteral("holds a date or a time: type it as text"));
  }
  if (const std::optional<QString> whole = WholeNumber(*cell.value)) return text(*whole);
  return refused(QStringLiteral("holds the number %1, which is no whole number: type it as "
                                "text")
                     .arg(*cell.value));
}

// Walks the worksheet in one pass, row by row and cell by cell. Rows missing from the part are not
// filled in: each row carries its own number. The first cell that CellText refuses ends the whole
// reading.
std::variant<QList<WorkbookRow>, QString> Rows(const QByteArray& xml, const QString& part,
                                               const QStringList& strings,
                                               const QList<bool>& dates) {
  QList<WorkbookRow> rows;
  QXmlStreamReader reader(xml);
  int row_number = 0;
  int column = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.tokenType() == QXmlStreamReader::DTD) {
      return HoldsADocumentType(part);
    }
    if (!reader.isStartElement()) continue;
    if (reader.name() == u"row") {
      const int given = reader.attributes().value(QLatin1String("r")).toInt();
      // The r attribute may be left out, and then reads as 0. A row without one follows the row
      // before it: after row 3 comes row 4. Numbers therefore only grow, even if a given one goes
      // back or repeats.
      row_number = given > row_number ? given : row_number + 1;
      if (row_number > kLastRow) return Damaged(part);
      rows.append(WorkbookRow{row_number, {}});
      column = 0;
      continue;
    }
    // A cell before any row is passed over; it would have no row to go into, and rows.last() below
    // needs one.
    if (reader.name() != u"c" || rows.isEmpty()) continue;
    const QXmlStreamAttributes a = reader.attributes();
    if (a.hasAttribute(QLatin1String("r"))) {
      const auto place = CellPlace(a.value(QLatin1String("r")));
      // A cell's own reference must agree with the row it stands in. Where it has none, the cell
      // takes the place after the one before it.
      if (!place || place->second != row_number) {
        return Damaged(part);
      }
      column = place->first;
    }
    CellRead cell{
        a.value(QLatin1String("t")).toString(), a.value(QLatin1String("s")).toInt(), false, {}, {}};
    // Reads on to </c>, so that the outer loop resumes after the cell and its children are not
    // looked at twice.
    while (!reader.atEnd()) {
      reader.readNext();
      if (reader.isStartElement() && reader.name() == u"v") cell.value = reader.readElementText();
      if (reader.isStartElement() && reader.name() == u"f") cell.formula = true;
      if (reader.isStartElement() && reader.name() == u"is") cell.inline_text = StringItem(reader);
      if (reader.isEndElement() && reader.name() == u"c") break;
    }
    const auto text = CellText(cell, CellName(column, row_number), strings, dates);
    if (const auto* refused = std::get_if<Refused>(&text)) return refused->why;
    QStringList& cells = rows.last().cells;
    // Empty cells are not stored, and gaps are filled only when a later cell has text: with texts
    // in A and C the row is {A, "", C}, and nothing pads it after that. Users of a row must allow
    // for fewer cells than the sheet has columns.
    if (const QString& found = std::get<QString>(text); !found.isEmpty()) {
      while (cells.size() <= column) cells << QString();
      cells[column] = found;
    }
    ++column;
  }
  if (reader.hasError()) {
    return QStringLiteral("its part %1 is not XML: %2").arg(part, reader.errorString());
  }
  return rows;
}

// Zip writing: each part deflated, with the same bytes every time.
class ZipWriter {
 public:
  // Writes the part's local header and data to `out_` and its directory entry to `directory_`,
  // which waits there until Finish. Parts lie in the file in the order they are added.
  void Add(const QString& name, const QByteArray& data) {
    // Room for the worst case, so that the single deflate call with Z_FINISH can take the whole
    // part without a loop to grow the buffer.
    QByteArray packed(qsizetype(compressBound(uLong(data.size()))) + 64, Qt::Uninitialized);
    z_stream z{};
    // Raw deflate, the counterpart of the negative window bits in Unpack.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    const QByteArray file_name = name.toUtf8();
    // Taken before the local header is appended, for the directory must point at the header and
    // not at the data or what follows it.
    const quint32 offset = quint32(out_.size());
    // Version 2.0, UTF-8 names, deflated, 1980-01-01 00:00.
    const auto header = [&](QByteArray& to, bool central) {
      Put32(to, central ? kDirectoryEntry : kLocalHeader);
      if (central) Put16(to, 20);
      Put16(to, 20);
      Put16(to, 0x0800);
      Put16(to, 8);
      Put16(to, 0);
      Put16(to, 0x21);
      Put32(to, crc);
      Put32(to, quint32(packed.size()));
      Put32(to, quint32(data.size()));
      Put16(to, quint16(file_name.size()));
      Put16(to, 0);
      if (central) {
        Put16(to, 0);
        Put16(to, 0);
        Put16(to, 0);
        Put32(to, 0);
        Put32(to, offset);
      }
      to += file_name;
    };
    header(out_, false);
    out_ += packed;
    header(directory_, true);
    ++count_;
  }
  // Call it once, after the last Add: it appends the directory and the closing record to `out_`
  // itself, so a later part would land behind the end of the zip.
  QByteArray Finish() {
    const quint32 start = quint32(out_.size());
    out_ += directory_;
    Put32(out_, kDirectoryEnd);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, quint16(count_));
    Put16(out_, quint16(count_));
    Put32(out_, quint32(directory_.size()));
    Put32(out_, start);
    Put16(out_, 0);
    return out_;
  }

 private:
  static void Put16(QByteArray& to, quint16 v) {
    to += char(v & 0xFF);
    to += char(v >> 8);
  }
  static void Put32(QByteArray& to, quint32 v) {
    Put16(to, quint16(v & 0xFFFF));
    Put16(to, quint16(v >> 16));
  }
  QByteArray out_;
  QByteArray directory_;
  int count_ = 0;
};

// Runs `body` at once, before it returns, so callers may capture locals by reference. The body
// writes the root element and what is in it; the declaration is written here.
QByteArray Xml(const std::function<void(QXmlStreamWriter&)>& body) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  body(writer);
  writer.writeEndDocument();
  return bytes;
}

}  // namespace

bool IsWorkbookName(const QString& path) { return path.endsWith(kXlsx, Qt::CaseInsensitive); }

// True for a file that begins with a part's local header, the bytes 50 4B 03 04. It tells a zip
// from a text, not a workbook from another zip; ReadWorkbook finds that out.
bool LooksLikeZip(QByteArrayView start) {
  return start.size() >= 4 && U32(start, 0) == kLocalHeader;
}

std::variant<QList<WorkbookRow>, QString> ReadWorkbook(const QByteArray& file,
                                                       const QString& sheet_name) {
  auto entries = Directory(file);
  if (const auto* error = std::get_if<QString>(&entries)) return *error;
  const Parts parts(file, std::get<Entries>(std::move(entries)));
  const auto located = WorksheetPart(parts, sheet_name);
  if (const auto* refused = std::get_if<Refused>(&located)) return refused->why;
  // Copied out of the variant, since it is needed both to fetch the part and to name it in
  // messages.
  const QString part = std::get<QString>(located);
  const auto strings = SharedStrings(parts);
  if (const auto* error = std::get_if<QString>(&strings)) return *error;
  const auto dates = DateStyles(parts);
  if (const auto* error = std::get_if<QString>(&dates)) return *error;
  const auto sheet = parts.Bytes(part);
  if (const auto* error = std::get_if<QString>(&sheet)) return *error;
  return Rows(std::get<QByteArray>(sheet), part, std::get<QStringList>(strings),
              std::get<QList<bool>>(dates));
}

// Writes a workbook with one worksheet, each text inline in its cell, so there is no shared
// strings part to keep in step. The parts refer to each other by name: a path changed in one
// zip.Add must change in the content types and the relationships too.
QByteArray WriteWorkbook(const QList<QStringList>& rows) {
  ZipWriter zip;
  zip.Add(QStringLiteral("[Content_Types].xml"), Xml([](QXmlStreamWriter& w) {
            w.writeStartElement(
                QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"),
                QStringLiteral("Types"));
            w.writeDefaultNamespace(
                QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
            const auto by_extension = [&w](const char* extension, const char* type) {
              w.writeEmptyElement(QStringLiteral("Default"));
              w.writeAttribute(QStringLiteral("Extension"), QLatin1String(extension));
              w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(type));
            };
            by_extension("rels", "application/vnd.openxmlformats-package.relationships+xml");
            by_extension("xml", "application/xml");
            // Without an override a part has the type of its extension, here plain XML, so each
            // part with a spreadsheet type of its own needs an entry.
            const auto part = [&w](const char* name, const char* type) {
              w.writeEmptyElement(QStringLiteral("Override"));
              w.writeAttribute(QStringLiteral("PartName"), QLatin1String(name));
              w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(type));
            };
            part("/xl/workbook.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
            part("/xl/worksheets/sheet1.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
            part("/xl/styles.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
            w.writeEndElement();
          }));
  // Each entry is an id, the last word of the relationship's type, and a target. The target is
  // relative to the folder of the part the relationships belong to: xl/workbook.xml from the root,
  // but worksheets/sheet1.xml from the workbook.
  const auto relations = [](std::initializer_list<std::array<const char*, 3>> list) {
    return Xml([list](QXmlStreamWriter& w) {
      w.writeStartElement(QStringLiteral("Relationships"));
      w.writeDefaultNamespace(kRelationships);
      for (const auto& [id, type, target] : list) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QLatin1String(id));
        w.writeAttribute(QStringLiteral("Type"), kOfficeRelationships + u'/' + QLatin1String(type));
        w.writeAttribute(QStringLiteral("Target"), QLatin1String(target));
      }
      w.writeEndElement();
    });
  };
  zip.Add(QStringLiteral("_rels/.rels"),
          relations({{"rId1", "officeDocument", "xl/workbook.xml"}}));
  zip.Add(QStringLiteral("xl/workbook.xml"), Xml([](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("workbook"));
            w.writeDefaultNamespace(kMain);
            // The r:id below is looked up by namespace on reading, and an attribute takes no part
            // in the default namespace, so it needs a prefix of its own.
            w.writeNamespace(kOfficeRelationships, QStringLiteral("r"));
            w.writeStartElement(QStringLiteral("sheets"));
            w.writeEmptyElement(QStringLiteral("sheet"));
            w.writeAttribute(QStringLiteral("name"), QStringLiteral("frames"));
            w.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
            // Must equal the Id of the worksheet relationship written next, or WorksheetPart finds
            // no target for the sheet.
            w.writeAttribute(kOfficeRelationships, QStringLiteral("id"), QStringLiteral("rId1"));
            w.writeEndElement();
            w.writeEndElement();
          }));
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          relations(
              {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "styles", "styles.xml"}}));
  // Style 1 is the text format (@): a cell edited later stays text.
  zip.Add(QStringLiteral("xl/styles.xml"), Xml([](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("styleSheet"));
            w.writeDefaultNamespace(kMain);
            const auto list = [&w](const char* name, const std::function<void()>& items) {
              w.writeStartElement(QLatin1String(name));
              items();
              w.writeEndElement();
            };
            list("fonts", [&w] {
              w.writeStartElement(QStringLiteral("font"));
              w.writeEmptyElement(QStringLiteral("sz"));
              w.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
              w.writeEmptyElement(QStringLiteral("name"));
              w.writeAttribute(QStringLiteral("val"), QStringLiteral("宋体"));
              w.writeEndElement();
            });
            list("fills", [&w] {
              // Spreadsheets keep the first two fills for these patterns, whatever a file puts
              // there, so both are written although the styles use only fill 0.
              for (const char* pattern : {"none", "gray125"}) {
                w.writeStartElement(QStringLiteral("fill"));
                w.writeEmptyElement(QStringLiteral("patternFill"));
                w.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
                w.writeEndElement();
              }
            });
            list("borders", [&w] {
              w.writeStartElement(QStringLiteral("border"));
              for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) {
                w.writeEmptyElement(QLatin1String(side));
              }
              w.writeEndElement();
            });
            // Leaves the empty element open for further attributes, which the text style below
            // relies on. `in_style` adds the link to the base style, which only the cell formats
            // have.
            const auto xf = [&w](const char* format, bool in_style) {
              w.writeEmptyElement(QStringLiteral("xf"));
              w.writeAttribute(QStringLiteral("numFmtId"), QLatin1String(format));
              w.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
              w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
              w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
              if (in_style) w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            };
            list("cellStyleXfs", [&xf] { xf("0", false); });
            list("cellXfs", [&xf, &w] {
              xf("0", true);
              // The second entry, so index 1: the cells' s="1" means this one. 49 is the built-in
              // text format, and falls outside the ranges IsDateFormat takes for dates.
              xf("49", true);
              w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            });
            list("cellStyles", [&w] {
              w.writeEmptyElement(QStringLiteral("cellStyle"));
              w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
              w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
              w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
            });
            w.writeEndElement();
          }));
  zip.Add(QStringLiteral("xl/worksheets/sheet1.xml"), Xml([&rows](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("worksheet"));
            w.writeDefaultNamespace(kMain);
            w.writeStartElement(QStringLiteral("sheetData"));
            for (int r = 0; r < rows.size(); ++r) {
              w.writeStartElement(QStringLiteral("row"));
              // Rows count from 1 in the file. A row without any text is still written, so it
              // keeps its number when read back.
              w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
              for (int c = 0; c < rows[r].size(); ++c) {
                // Leaving a cell out does not shift the ones after it, since each names its own
                // place. Empty cells at a row's end are lost, though: {"a", "", "b", ""} is read
                // back as three cells.
                if (rows[r][c].isEmpty()) continue;
                w.writeStartElement(QStringLiteral("c"));
                w.writeAttribute(QStringLiteral("r"), CellName(c, r + 1));
                w.writeAttribute(QStringLiteral("s"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                w.writeStartElement(QStringLiteral("is"));
                w.writeStartElement(QStringLiteral("t"));
                // Keeps spaces at the ends of the text, which a spreadsheet may otherwise drop on
                // opening.
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w.writeCharacters(Escaped(rows[r][c]));
                w.writeEndElement();
                w.writeEndElement();
                w.writeEndElement();
              }
              w.writeEndElement();
            }
            w.writeEndElement();
            w.writeEndElement();
          }));
  return zip.Finish();
}

}  // namespace ledcfg
