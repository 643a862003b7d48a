// SPDX-License-Identifier: MIT
// Reading frames back: one frame into what it tells a device, and a stream
// of bytes from the line into where its frames begin and end. Both go by the
// command table, for checking a captured frame, for the simulated bus and
// the monitor, and for proving that every builder's frame says what it was
// built from.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "protocol/commands.h"

namespace ledcfg {

struct DecodeOutcome {
  std::optional<DecodedFrame> frame;
  QString problem;                     // what is wrong when there is no frame
  const char* problem_code = nullptr;  // the same as a stable code
};

// Reads one frame, all of `bytes`.
[[nodiscard]] DecodeOutcome DecodeFrame(QByteArrayView bytes);

// Only the address pair of a frame holds bytes from 0x80 up: the letter, the
// payload, the end mark and the check byte (their exclusive-or) never do. So
// such a byte where a frame goes on ends that frame: it is where the next
// one begins. A 0x1A inside a text ends an 'S' or 'D' frame there, as the
// stream has no other mark.
FrameStart FindFrame(QByteArrayView stream);

// No frame is longer: a text frame with the longest payload and its check byte.
qsizetype LongestFrame();

}  // namespace ledcfg
