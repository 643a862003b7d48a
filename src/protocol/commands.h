// SPDX-License-Identifier: MIT
// The device commands, one row each: the letter, the command line's
// word, the fields it reads in the order its frame carries them, the layout
// of its payload, and what the operator is asked or told around it. Building
// a frame, reading one back and finding one in a stream of bytes all go by
// this table, so the window, the command line, the simulated bus and the
// monitor speak the same frames.
//
// Adding a command: its row in kCommands (commands.cpp) and its value in
// Command; a layout of its own there if none of the others fits; a field in
// the vocabulary for each value it carries that no command had before.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <variant>

#include "protocol/messages.h"
#include "protocol/vocabulary.h"

namespace ledcfg {

enum class Command {
  kBasicSettings,     // 'A'
  kExtendedSettings,  // '@'
  kWindowName,        // 'W'
  kInitialContent,    // 'S'
  kDisplayUpdate,     // 'D'
  kChannel,           // 'C'
  kVolume,            // 'L'
  kMasterRead,        // 'R'
  kMasterWrite,       // 'E'
  // Not a command: how many there are. A command added above it needs its
  // row in the command table, or the program does not compile.
  kCount,
};
inline constexpr int kCommandCount = int(Command::kCount);

// A command's fields after their check: the number or the code each gives.
struct CheckedFields {
  std::array<int, kFieldCount> numbers{};
  std::array<char, kFieldCount> codes{};
  const CommandFields* texts = nullptr;
  // The command's text in code page 936, converted once for its byte count
  // and its payload.
  QByteArray converted_text;
  int number(Field field) const { return numbers[int(field)]; }
  char code(Field field) const { return codes[int(field)]; }
  const QString& text(Field field) const { return (*texts)[field]; }
};

// A field as a frame carries it, read back.
struct FieldValue {
  Field field;
  QString text;              // as the operator gives it; empty when no word has the code
  std::optional<char> code;  // the code byte, where the frame carries one
};

struct CommandSpec;

struct DecodedFrame {
  Command command = Command::kChannel;
  // The command's row of the table, for what is said of the frame.
  const CommandSpec* entry = nullptr;
  int address = 0;
  QList<FieldValue> values;  // in the order the frame carries them
  bool has_check_byte = false;
  bool check_ok = true;
  quint8 check_byte = 0;
  quint8 expected_check = 0;
  // The text commands: the bytes of the text, and how sure its reading is.
  int text_bytes = 0;
  bool ambiguous = false;

  const FieldValue* Value(Field field) const;
  std::optional<int> Number(Field field) const;
};

struct CommandSpec;

// How a stream of bytes from the line begins.
struct FrameStart {
  enum class Kind {
    kFrame,       // a whole frame by its marks, `length` bytes (its fields may still be bad)
    kIncomplete,  // a frame's beginning: more bytes are due
    kNotAFrame,   // its first byte begins no frame
    kCut,         // a frame's beginning, ended after `length` bytes by a byte that
                  // only the start of another frame can be
    kTooLong,     // a frame's beginning past the longest frame there is, seen
                  // after `length` bytes
  };
  Kind kind;
  qsizetype length = 0;
};

// What is wrong with a frame that reads back bad: a code that stays the
// same for programs that read decode --json and monitor --json, and the
// words for people.
struct DecodeProblem {
  const char* code = nullptr;  // nothing is wrong while null
  QString text;
  explicit operator bool() const { return code != nullptr; }
};

// How the payloads of one kind of command are built, read back and found.
struct Layout {
  // Nothing when the payload would not fit a frame.
  std::optional<QByteArray> (*build)(const CommandSpec& entry, const CheckedFields& fields);
  // Reads a whole frame's payload into `decoded`; what is wrong, or empty.
  DecodeProblem (*read)(const CommandSpec& entry, QByteArrayView frame, DecodedFrame& decoded);
  // How long the frame is that `stream` begins with, its letter known.
  FrameStart (*measure)(const CommandSpec& entry, QByteArrayView stream);
};

struct CommandSpec {
  Command command;
  char letter;
  const char* word;               // on the command line
  const char* summary;            // in its help
  std::span<const Field> fields;  // in frame order; the target address first, where it has one
  const Layout* layout;
  bool check_byte;
  int fixed_address = -1;             // the master module's commands go to 255 whatever is chosen
  Message question = Message::kNone;  // asked before a frame to every device
  Message question_title = Message::kNone;
  Message report = Message::kNone;  // a text button's caption once its frame went out
  bool awaits_reply = false;        // the master module answers it
  bool command_line_only = false;   // no button of the window sends it
};

std::span<const CommandSpec> Commands();
const CommandSpec& SpecOf(Command command);
const CommandSpec* CommandOfLetter(char letter);
const CommandSpec* CommandOfWord(QStringView word);
char LetterOf(Command command);

struct BuiltCommand {
  QByteArray frame;
  int address = 0;     // where the frame goes; 255 for the master module
  int text_bytes = 0;  // n, for the text commands
  int unmappable = 0;  // characters of the text sent as '?' (code page 936 lacks them)
};

struct CommandError {
  enum class Kind {
    kBadField,
    kTextTooLong,
    // A control character would be read by the screens as a mark of the
    // frame (0x1A ends it) or of the display; TAB, LF and CR are text.
    kControlCharacter,
  };
  Kind kind;
  Field field = Field::kTargetAddress;  // for kBadField
};

using CommandResult = std::variant<BuiltCommand, CommandError>;

// Every field the command reads is checked, in the order its frame carries
// them, before any byte is built: a refused command leaves no frame behind.
[[nodiscard]] CommandResult BuildCommand(Command command, const CommandFields& fields);

QString ErrorText(const CommandError& error);
// "<label>必须是<lo>到<hi>之间的整数！"
QString FieldErrorText(Field field);

// 'C', 'L' and 'A' to address 0 reach every device: the operator confirms first.
bool AsksBeforeBroadcast(const BuiltCommand& built, Command command);

// What a text command's button reports once its frame went out, such as
// "控制卡255窗口名称(14)"; empty for the other commands.
QString SentReport(Command command, const QString& address_text, int text_bytes);

}  // namespace ledcfg
