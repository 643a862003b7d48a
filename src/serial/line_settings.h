// SPDX-License-Identifier: MIT
// The line settings text of the serial control: "speed,parity,data bits,stop bits".
#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

#include "protocol/line.h"

namespace ledcfg {

// What a settings text sets; until one is applied, the devices' line.
struct LineSettings {
  enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
  enum class StopBits { kOne, kOneAndHalf, kTwo };
  static constexpr Parity ParityOf(char letter) {
    return letter == 'e'   ? Parity::kEven
           : letter == 'o' ? Parity::kOdd
           : letter == 'm' ? Parity::kMark
           : letter == 's' ? Parity::kSpace
                           : Parity::kNone;
  }
  int speed = kDeviceLine.speed;
  Parity parity = ParityOf(kDeviceLine.parity);
  int data_bits = kDeviceLine.data_bits;
  StopBits stop_bits = kDeviceLine.stop_bits == 2 ? StopBits::kTwo : StopBits::kOne;
};

// Nothing for a malformed text.
[[nodiscard]] std::optional<LineSettings> ParseLineSettings(QStringView text);

}  // namespace ledcfg
