// Reading a frame back into what it tells a device: for checking a captured
// frame, for the simulated bus, and for proving that every builder's frame
// says what it was built from.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "protocol/command.h"

namespace ledcfg {

struct DecodedFrame {
  Command command = Command::kChannel;
  int address = 0;
  bool has_check_byte = false;
  bool check_ok = true;
  quint8 check_byte = 0;
  quint8 expected_check = 0;

  int number = 0;  // 'C', 'R', 'E': the channel; 'L': the volume

  int new_address = 0;  // 'A'
  int row_count = 0;
  int chars_per_row = 0;
  int direction = 0;
  MatrixSize matrix_size = MatrixSize::k32;

  char speed_code = 0;  // '@'
  char effect_code = 0;
  char blink_code = 0;
  char alignment_code = 0;

  QString text;  // 'W', 'S', 'D'
  int text_bytes = 0;
  // A raw byte 08..0F reads like the first half of a nibble pair: more than
  // one reading of the payload was valid code page 936.
  bool ambiguous = false;
  bool valid_code_page = true;
};

struct DecodeOutcome {
  std::optional<DecodedFrame> frame;
  QString problem;  // what is wrong when there is no frame
};

DecodeOutcome DecodeFrame(QByteArrayView bytes);

std::optional<Command> CommandOfLetter(char letter);

// How a stream of bytes from the line begins.
struct FrameStart {
  enum class Kind { kFrame, kIncomplete, kNotAFrame };
  Kind kind;
  qsizetype length = 0;  // for kFrame
};

// A 0x1A inside a text ends an 'S' or 'D' frame here: the stream has no other mark.
FrameStart FindFrame(QByteArrayView stream);

}  // namespace ledcfg
