/*
 * Turns bytes and decoded frames into the text and JSON that the command line prints, and hex text
 * back into bytes. DescribeFrame() picks the fields that fit a frame's command and puts them in
 * order; the one-line form and the JSON are both built from its list, so a field added there
 * reaches both unless they leave it out by position or by name. Small helpers format single values
 * the same way throughout: a byte, a quoted text, a code with its meaning. Nothing is kept between
 * calls.
 */
#include "cli/frame_text.h"

#include "cli/command_words.h"

namespace ledcfg::cli {
namespace {

QString Hex(quint8 byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString Quoted(const QString& text) {
  QString quoted = text;
  // The backslash goes first: done later, it would double the backslashes that the other escapes
  // bring in.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""))
      .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
      .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  // What is left below 0x20 has no short escape. One such character becomes four, 1B turning into
  // \x1B, so i skips three and the loop's own step the fourth.
  for (qsizetype i = 0; i < quoted.size(); ++i) {
    if (quoted[i].unicode() < 0x20) {
      const QString escape = QStringLiteral("\\x%1").arg(Hex(quint8(quoted[i].unicode())));
      quoted.replace(i, 1, escape);
      i += escape.size() - 1;
    }
  }
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A code without a known text shows as its byte alone: blink code '5' gives "5 (35)", but 'A'
// gives "41".
QString Coded(char code, const QString& text) {
  const QString byte = Hex(quint8(code));
  return text.isEmpty() ? byte : QStringLiteral("%1 (%2)").arg(text, byte);
}

}  // namespace

QString HexLine(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// White space is dropped wherever it stands, even inside a pair: "8 1 C0" reads as 81 C0. Text
// without a digit gives an empty array and no error, so a caller that needs bytes has to check for
// that.
std::variant<QByteArray, QString> ParseHex(const QString& text) {
  QByteArray digits;
  for (QChar c : text) {
    if (c.isSpace()) continue;
    // fromHex() passes over characters that are no digits, so a fault has to be caught here, and
    // before the cast to char narrows the character.
    if (!QStringLiteral("0123456789abcdefABCDEF").contains(c)) {
      return QStringLiteral("not hex bytes: %1").arg(QuoteInput(QString(c)));
    }
    digits += char(c.unicode());
  }
  if (digits.size() % 2 != 0) {
    return QStringLiteral("an odd number of hex digits (%1): each byte is two").arg(digits.size());
  }
  return QByteArray::fromHex(digits);
}

QString QuoteInput(const QString& text) {
  // The limit counts the text before escaping, so the quoted form can be longer than 80. The dots
  // stand outside the quotes, which tells a cut from dots in the text itself.
  constexpr qsizetype kLimit = 80;
  if (text.size() <= kLimit) return Quoted(text);
  return Quoted(text.left(kLimit)) + QStringLiteral("...");
}

QString PortsText(const QStringList& numbered, const QHash<QString, QString>& descriptions) {
  QString text;
  // The number is the place in the list plus one, so numbered[0] is COM1; entries past the eighth
  // are not printed.
  for (qsizetype i = 0; i < qMin<qsizetype>(numbered.size(), 8); ++i) {
    const QString description = descriptions.value(numbered[i]);
    text += QStringLiteral("COM%1  %2%3\n")
                .arg(i + 1)
                .arg(numbered[i],
                     description.isEmpty() ? QString() : QStringLiteral("  ") + description);
  }
  return text;
}

QString UnmappableWarning(int count) {
  return QStringLiteral("警告：%1个字符无法用GBK表示，已按“?”发送").arg(count);
}

QList<std::pair<QString, QString>> DescribeFrame(const DecodedFrame& frame) {
  QList<std::pair<QString, QString>> fields;
  auto add = [&fields](const char* name, const QString& value) {
    fields.append({QString::fromLatin1(name), value});
  };
  // This has to stay the first field: DescribeFrameOnOneLine() puts the bare letter in its place
  // and starts at index 1.
  add("command",
      QStringLiteral("%1 %2").arg(QChar(LetterOf(frame.command)), WordOf(frame.command)));
  add("address", QString::number(frame.address));
  switch (frame.command) {
    case Command::kChannel:
    case Command::kMasterRead:
    case Command::kMasterWrite:
      add("channel", QString::number(frame.number));
      break;
    case Command::kVolume:
      add("volume", QString::number(frame.number));
      break;
    case Command::kBasicSettings:
      add("new-address", QString::number(frame.new_address));
      add("rows", QString::number(frame.row_count));
      add("chars", QString::number(frame.chars_per_row));
      // One value holds two settings, bit 0 for the data line and bit 4 for oe: 17 has both set,
      // 16 just the second.
      add("data", DirectionText(frame.direction & 1));
      add("oe", DirectionText(frame.direction & 16));
      add("matrix", QString::number(int(frame.matrix_size)));
      break;
    case Command::kExtendedSettings:
      add("speed", Coded(frame.speed_code, SpeedText(frame.speed_code)));
      // A window screen's "左移" and "上移" go out as the same code as "下移闪烁".
      add("effect", Coded(frame.effect_code, frame.effect_code == '3'
                                                 ? EffectText('3') + QStringLiteral("/左移/上移")
                                                 : EffectText(frame.effect_code)));
      add("blink", Coded(frame.blink_code, frame.blink_code >= '0' && frame.blink_code <= '9'
                                               ? QString(QChar(frame.blink_code))
                                               : QString()));
      add("align", Coded(frame.alignment_code, AlignmentText(frame.alignment_code)));
      break;
    case Command::kWindowName:
    case Command::kInitialContent:
    case Command::kDisplayUpdate:
      add("text", Quoted(frame.text));
      add("text-bytes", QString::number(frame.text_bytes));
      if (!frame.valid_code_page) add("note", QStringLiteral("text is not valid code page 936"));
      if (frame.ambiguous) {
        add("note", QStringLiteral("ambiguous: a raw byte 08-0F could also start a nibble pair; "
                                   "read as the likelier code page 936 text"));
      }
      break;
  }
  if (frame.has_check_byte) {
    add("check", frame.check_ok ? QStringLiteral("%1 ok").arg(Hex(frame.check_byte))
                                : QStringLiteral("%1 wrong, expected %2")
                                      .arg(Hex(frame.check_byte), Hex(frame.expected_check)));
  }
  return fields;
}

QString DescribeFrameOnOneLine(const DecodedFrame& frame) {
  QStringList parts;
  const auto fields = DescribeFrame(frame);
  parts << QString(QChar(LetterOf(frame.command)));
  for (qsizetype i = 1; i < fields.size(); ++i) {
    parts << fields[i].first + QLatin1Char('=') + fields[i].second;
  }
  return parts.join(QLatin1Char(' '));
}

QJsonObject FrameJson(const DecodedFrame& frame, const QByteArray& bytes) {
  QJsonObject fields;
  for (const auto& [name, value] : DescribeFrame(frame)) {
    // These are left out of "fields": the letter, address, text and check have keys of their own,
    // and "note" can come twice in the list, where an object holds a name once. The values that
    // remain are strings, numbers too: "channel" is "23".
    if (name == u"command" || name == u"address" || name == u"text" || name == u"check" ||
        name == u"note") {
      continue;
    }
    fields.insert(name, value);
  }
  QJsonObject object{
      {"kind", "frame"},
      {"command", QString(QChar(LetterOf(frame.command)))},
      {"name", WordOf(frame.command)},
      {"address", frame.address},
      {"fields", fields},
      {"check", frame.has_check_byte ? QJsonValue(frame.check_ok ? "ok" : "wrong") : QJsonValue()},
      {"hex", HexLine(bytes)},
  };
  if (frame.command == Command::kWindowName || frame.command == Command::kInitialContent ||
      frame.command == Command::kDisplayUpdate) {
    object.insert("text", frame.text);
    object.insert("ambiguous", frame.ambiguous);
  }
  return object;
}

}  // namespace ledcfg::cli
