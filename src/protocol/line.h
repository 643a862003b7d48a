// SPDX-License-Identifier: MIT
// The line the devices speak: one fact. The serial control's settings
// text, a byte's time on the line and every text that names the line (the
// help, the messages, the hints) follow from it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace ledcfg {

struct DeviceLine {
  int speed;    // bit/s
  char parity;  // 'n', 'e', 'o', 'm' or 's', as the settings text writes it
  int data_bits;
  int stop_bits;
};

// Set by the devices, not by this program: no choice of it anywhere.
inline constexpr DeviceLine kDeviceLine{9600, 'n', 8, 1};

// A byte on the line: a start bit, its data bits, a parity bit where there
// is one, its stop bits; ten at 9600,n,8,1.
inline constexpr int kBitsPerByte =
    1 + kDeviceLine.data_bits + (kDeviceLine.parity == 'n' ? 0 : 1) + kDeviceLine.stop_bits;
inline constexpr int kLineBytesPerSecond = kDeviceLine.speed / kBitsPerByte;

// How long `bytes` take on the line (or at another pace).
constexpr qint64 LineTimeMs(qint64 bytes, int bytes_per_second = kLineBytesPerSecond) {
  return (bytes * 1000 + bytes_per_second - 1) / bytes_per_second;
}

// "9600,n,8,1", as the serial control takes its settings.
QString LineSettingsText();
// "9600 bit/s".
QString LineSpeedText();
// "8N1".
QString LineFrameText();
// Every {line}, {speed} and {frame} of `text` filled in with the texts above.
QString WithLine(QString text);

}  // namespace ledcfg
