// SPDX-License-Identifier: MIT
#include "protocol/envelope.h"

namespace ledcfg {

// Each pass clears the low bit before halving, so a count of 8 or more leaves 0, and a zero or
// negative count returns the value unchanged.
quint8 SHR(quint8 value, qint16 count) {
  for (qint16 i = 0; i < count; ++i) value = (value & 0xFE) / 2;
  return value;
}

// Address 200 (0xC8) gives 0x88 from its low six bits and 0xC3 from its top two.
QByteArray AddressPair(quint8 address) {
  QByteArray pair(2, '\0');
  pair[0] = char((address & 0x3F) + 0x80);
  pair[1] = char(SHR(address, 6) + 0xC0);
  return pair;
}

QByteArray TwoDigitField(int value) {
  Q_ASSERT(value >= 0 && value <= 99);
  QByteArray field(2, '\0');
  field[0] = char('0' + value / 10);
  field[1] = char('0' + value % 10);
  return field;
}

QByteArray NibblePair(quint8 byte) {
  QByteArray pair(2, '\0');
  pair[0] = char(byte >> 4);
  pair[1] = char(byte & 0x0F);
  return pair;
}

// The first byte tells the two forms apart, since a nibble is below 16: 100 goes out as 0x64, 200
// as 0x0C 0x08.
QByteArray ValueField(quint8 value) {
  if (value >= 16 && value <= 127) return QByteArray(1, char(value));
  return NibblePair(value);
}

quint8 CheckByte(QByteArrayView letter_through_end_mark) {
  quint8 check = 0;
  for (char byte : letter_through_end_mark) check ^= quint8(byte);
  return check;
}

QString HexByte(quint8 byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QByteArray Envelope(quint8 address, char letter, QByteArrayView payload, bool with_check_byte) {
  QByteArray frame;
  frame.reserve(payload.size() + 5);
  frame += AddressPair(address);
  frame += letter;
  frame += payload;
  frame += kEndMark;
  // Must follow the end mark, which the check covers; sliced(2) leaves the address pair out.
  if (with_check_byte) frame += char(CheckByte(QByteArrayView(frame).sliced(2)));
  return frame;
}

}  // namespace ledcfg
