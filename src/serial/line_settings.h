// SPDX-License-Identifier: MIT
// The line settings text of the serial control: "speed,parity,data bits,stop bits".
#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace ledcfg {

inline constexpr char16_t kLineSettings[] = u"9600,n,8,1";

struct LineSettings {
  enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
  enum class StopBits { kOne, kOneAndHalf, kTwo };
  int speed = 9600;
  Parity parity = Parity::kNone;
  int data_bits = 8;
  StopBits stop_bits = StopBits::kOne;
};

// Ten bits a byte at 9600 bit/s (a start bit, 8 data bits, a stop bit).
inline constexpr int kLineBytesPerSecond = 960;

// How long `bytes` take on the line at 9600,n,8,1 (or at another pace).
constexpr qint64 LineTimeMs(qint64 bytes, int bytes_per_second = kLineBytesPerSecond) {
  return (bytes * 1000 + bytes_per_second - 1) / bytes_per_second;
}

// Nothing for a malformed text.
std::optional<LineSettings> ParseLineSettings(QStringView text);

}  // namespace ledcfg
