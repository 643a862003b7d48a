// The nine device commands, from the texts an operator chose to a checked frame.
// The window and the command line both build through here, so they send the
// same bytes and speak the same words.
#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

#include "protocol/field_check.h"
#include "protocol/settings_codes.h"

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
};

// Every value a command may read, as the operator's texts.
struct CommandFields {
  QString target_address;
  QString new_address;
  QString row_count;
  QString chars_per_row;
  QString data_direction;
  QString oe_direction;
  MatrixSize matrix_size = MatrixSize::k32;
  QString move_effect;
  QString move_speed;
  QString blink_count;
  QString alignment;
  QString channel;
  QString volume;
  QString window_name_text;
  QString initial_text;
  QString test_text;
};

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

CommandResult BuildCommand(Command command, const CommandFields& fields);

QString ErrorText(const CommandError& error);

char LetterOf(Command command);

// For 'C', 'L' and 'A' to address 0 the operator confirms first; empty otherwise.
struct BroadcastQuestion {
  QString text;
  QString title;
};
BroadcastQuestion BroadcastQuestionOf(Command command);

bool AsksBeforeBroadcast(const BuiltCommand& built, Command command);

// What a text command's button reports once its frame went out, such as
// "控制卡255窗口名称(14)"; empty for the other commands.
QString SentReport(Command command, const QString& address_text, int text_bytes);

}  // namespace ledcfg
