// SPDX-License-Identifier: MIT
// The byte envelope every device frame shares: address pair, command letter,
// payload, end mark and, for some commands, a check byte.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace ledcfg {

inline constexpr char kEndMark = 0x1A;
inline constexpr quint8 kBroadcastAddress = 0;
inline constexpr quint8 kMasterAddress = 255;

// The byte shift of the control cards' firmware: `count` times, drop the low bit and halve.
quint8 SHR(quint8 value, qint16 count);

// Bytes 0 and 1 of a frame: 0x80 | (a & 0x3F), then 0xC0 + (a >> 6).
QByteArray AddressPair(quint8 address);

// A number 0..99 as two ASCII digits, tens first.
QByteArray TwoDigitField(int value);

// One byte as its high and its low nibble, both below 0x10.
QByteArray NibblePair(quint8 byte);

// A number 16..127 as itself, anything else as a nibble pair.
QByteArray ValueField(quint8 value);

// XOR of the command letter, the payload and the end mark.
quint8 CheckByte(QByteArrayView letter_through_end_mark);

// "1A": two upper-case hex digits, as frames are shown.
QString HexByte(quint8 byte);

// Address pair, letter, payload, end mark and, when asked, the check byte.
QByteArray Envelope(quint8 address, char letter, QByteArrayView payload, bool with_check_byte);

}  // namespace ledcfg
