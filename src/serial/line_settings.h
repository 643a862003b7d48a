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

// How long `bytes` take on the line at 9600,n,8,1: ten bits a byte.
constexpr qint64 LineTimeMs(qint64 bytes) { return (bytes * 10 * 1000 + 9599) / 9600; }

// Nothing for a malformed text.
std::optional<LineSettings> ParseLineSettings(QStringView text);

}  // namespace ledcfg
