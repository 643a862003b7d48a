// SPDX-License-Identifier: MIT
#include "hall/frame_text.h"

#include <QStringList>

#include "protocol/envelope.h"
#include "protocol/messages.h"
#include "protocol/printable.h"

namespace ledcfg {
namespace {

// Turns decoded frames and raw text into what people and other tools read. DescribeFrame builds an
// ordered list of names and values, and DescribeFrameOnOneLine joins that list; FrameJson walks
// the frame's values itself but shares Shown with them, so a field's value reads the same in each
// form. Quoting goes through Quoted, which escapes backslashes first, because the later
// replacements add backslashes that must not be doubled.
QString Quoted(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""))
      .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
      .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return QLatin1Char('"') + Printable(quoted) + QLatin1Char('"');
}

// A field's value as shown: the words of its code with the code's byte, or
// the number or word itself.
QString Shown(const FieldValue& value) {
  if (SpecOf(value.field).kind == FieldKind::kText) return Quoted(value.text);
  if (!value.code) return value.text;
  const QString byte = HexByte(quint8(*value.code));
  const QString words = SpecOf(value.field).kind == FieldKind::kWord
                            ? WordsOfCode(value.field, *value.code)
                            : value.text;
  // A code without words shows as its byte alone. Both arguments go into one arg call, so a "%2"
  // inside the words is not taken for a placeholder.
  return words.isEmpty() ? byte : QStringLiteral("%1 (%2)").arg(words, byte);
}

bool IsText(const FieldValue& value) { return SpecOf(value.field).kind == FieldKind::kText; }

}  // namespace

QString HexLine(QByteArrayView bytes) {
  return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QString QuoteInput(const QString& text) {
  constexpr qsizetype kLimit = 80;
  // The limit counts characters before escaping, so the result can be longer than 80: each line
  // feed among them takes two. When the text is cut, the dots stand outside the closing quote,
  // apart from dots of the text's own.
  if (text.size() <= kLimit) return Quoted(text);
  return Quoted(text.left(kLimit)) + QStringLiteral("...");
}

QString UnmappableWarning(int count) { return Text(Message::kUnmappable, QString::number(count)); }

QList<std::pair<QString, QString>> DescribeFrame(const DecodedFrame& frame) {
  const CommandSpec& entry = *frame.entry;
  QList<std::pair<QString, QString>> fields;
  // The command has to stay the first entry: DescribeFrameOnOneLine starts at index 1 and gives
  // the bare letter in its place.
  fields.append({QStringLiteral("command"),
                 QStringLiteral("%1 %2").arg(QChar(entry.letter), QLatin1String(entry.word))});
  fields.append({QStringLiteral("address"), QString::number(frame.address)});
  for (const FieldValue& value : frame.values) {
    fields.append({QLatin1String(SpecOf(value.field).option), Shown(value)});
    // The byte count and the note are about a text, so they follow it directly instead of closing
    // the list.
    if (!IsText(value)) continue;
    fields.append({QStringLiteral("text-bytes"), QString::number(frame.text_bytes)});
    if (frame.ambiguous) {
      fields.append({QStringLiteral("note"),
                     QStringLiteral("ambiguous: a raw byte 08-0F could also start a nibble pair; "
                                    "read as the likelier code page 936 text")});
    }
  }
  if (frame.has_check_byte) {
    fields.append({QStringLiteral("check"),
                   frame.check_ok
                       ? QStringLiteral("%1 ok").arg(HexByte(frame.check_byte))
                       : QStringLiteral("%1 wrong, expected %2")
                             .arg(HexByte(frame.check_byte), HexByte(frame.expected_check))});
  }
  return fields;
}

QString DescribeFrameOnOneLine(const DecodedFrame& frame) {
  QStringList parts;
  const auto fields = DescribeFrame(frame);
  parts << QString(QChar(frame.entry->letter));
  for (qsizetype i = 1; i < fields.size(); ++i) {
    parts << fields[i].first + QLatin1Char('=') + fields[i].second;
  }
  return parts.join(QLatin1Char(' '));
}

QJsonObject FrameJson(const DecodedFrame& frame, QByteArrayView bytes) {
  const CommandSpec& entry = *frame.entry;
  QJsonObject fields;
  // Points into frame.values, so it holds as long as the frame does; null means no text field, and
  // then neither "text" nor "ambiguous" is written.
  const FieldValue* text = nullptr;
  for (const FieldValue& value : frame.values) {
    if (IsText(value)) {
      // The text goes out unquoted under its own key below; "fields" gets its byte count only.
      text = &value;
      fields.insert(QStringLiteral("text-bytes"), QString::number(frame.text_bytes));
    } else {
      fields.insert(QLatin1String(SpecOf(value.field).option), Shown(value));
    }
  }
  // The address is a JSON number here, while the values in "fields" are strings, the byte count
  // included.
  QJsonObject object{
      {"kind", "frame"},
      {"command", QString(QChar(entry.letter))},
      {"name", QLatin1String(entry.word)},
      {"address", frame.address},
      {"fields", fields},
      {"check", frame.has_check_byte ? QJsonValue(frame.check_ok ? "ok" : "wrong") : QJsonValue()},
      {"hex", HexLine(bytes)},
  };
  if (text) {
    object.insert("text", text->text);
    object.insert("ambiguous", frame.ambiguous);
  }
  if (frame.has_check_byte && !frame.check_ok) {
    object.insert("expected_check", HexByte(frame.expected_check));
  }
  return object;
}

}  // namespace ledcfg
