// The line settings text of the serial control: "speed,parity,data bits,stop bits".
#pragma once

#include <QStringView>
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

// Nothing for a malformed text.
std::optional<LineSettings> ParseLineSettings(QStringView text);

}  // namespace ledcfg
