/*
 * Turns the operator's texts for one device command into a finished frame or into the first error
 * found. BuildCommand reads the numeric fields through one FieldReader, passes the values to the
 * frame function of the command, and lets a last step look at the reader's error before it gives
 * the frame out. Letters, questions and report wordings come from one table searched by command.
 * The broadcast test needs the address of a built frame, so building comes before asking.
 */
#include "protocol/command.h"

#include <algorithm>
#include <array>
#include <optional>

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"
#include "protocol/frames.h"
#include "protocol/text_frames.h"

namespace ledcfg {
namespace {

// One row per command. The question and its title are set together or both null, and so are the
// two parts of the report; the readers test only the first of each pair.
struct CommandSpec {
  Command command;
  char letter;
  const char16_t* question;  // asked before a broadcast, or null
  const char16_t* question_title;
  const char16_t* report_before_address = nullptr;  // text commands only
  const char16_t* report_before_count = nullptr;
};

constexpr std::array<CommandSpec, 9> kCommands = {{
    {Command::kBasicSettings, 'A', u"确定将该串口目前连接的所有控制卡修改成相同屏号吗？",
     u"屏号修改"},
    {Command::kExtendedSettings, '@', nullptr, nullptr},
    {Command::kWindowName, 'W', nullptr, nullptr, u"控制卡", u"窗口名称("},
    {Command::kInitialContent, 'S', nullptr, nullptr, u"控制卡", u"初始信息("},
    {Command::kDisplayUpdate, 'D', nullptr, nullptr, u"发送地址", u"显示信息("},
    {Command::kChannel, 'C', u"确定将所有的控制卡修改成新的信道吗？", u"信道修改"},
    {Command::kVolume, 'L', u"确定将所有的喇叭修改成相同音量吗？", u"音量修改"},
    {Command::kMasterRead, 'R', nullptr, nullptr},
    {Command::kMasterWrite, 'E', nullptr, nullptr},
}};

// Searches by command, so the order of the rows is free, but each Command needs a row: running
// past the loop is undefined behaviour.
const CommandSpec& SpecOf(Command command) {
  for (const CommandSpec& entry : kCommands) {
    if (entry.command == command) return entry;
  }
  Q_UNREACHABLE();
}

// Checks fields in the order the frame reads them and keeps the first failure.
class FieldReader {
 public:
  // Narrows to eight bits, so the field's range must end at 255 or below; 256 would turn into 0.
  quint8 Byte(Field field, const QString& text) { return quint8(Value(field, text)); }

  // After a failure it returns 0 without checking further. The callers can go on building with
  // that 0, since the frame is dropped later, and the first error stays the one reported.
  int Value(Field field, const QString& text) {
    if (error_) return 0;
    const std::optional<int> value = CheckField(field, text);
    if (!value) {
      error_ = CommandError{CommandError::Kind::kBadField, field};
      return 0;
    }
    return *value;
  }

  const std::optional<CommandError>& error() const { return error_; }

 private:
  std::optional<CommandError> error_;
};

// The frame is already built when this runs, perhaps from the zeros of a failed reader, so the
// error is tested before the frame is handed out. The reader comes by reference: a failure in a
// Value call within the argument list is seen here too.
CommandResult Fixed(const FieldReader& reader, int address, QByteArray frame) {
  if (reader.error()) return *reader.error();
  return BuiltCommand{std::move(frame), address, 0};
}

bool HoldsControlCharacter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
  });
}

// Errors rank in this order: a bad address, a control character, then a text that is too long.
// Only the window name asks for a check byte.
CommandResult Text(const FieldReader& reader, Command command, quint8 address,
                   const QString& text) {
  if (reader.error()) return *reader.error();
  if (HoldsControlCharacter(text)) return CommandError{CommandError::Kind::kControlCharacter};
  const bool check_byte = command == Command::kWindowName;
  std::optional<TextFrame> built = BuildTextFrame(address, LetterOf(command), text, check_byte);
  if (!built) return CommandError{CommandError::Kind::kTextTooLong};
  return BuiltCommand{std::move(built->frame), address, built->text_bytes,
                      UnmappableCharacters(text)};
}

}  // namespace

CommandResult BuildCommand(Command command, const CommandFields& fields) {
  FieldReader read;
  switch (command) {
    case Command::kChannel: {
      // The address is read before the channel, so when both are bad the address is the one
      // reported.
      const quint8 address = read.Byte(Field::kTargetAddress, fields.target_address);
      const int channel = read.Value(Field::kChannel, fields.channel);
      return Fixed(read, address, ChannelFrame(address, channel));
    }
    case Command::kVolume: {
      const quint8 address = read.Byte(Field::kTargetAddress, fields.target_address);
      const int volume = read.Value(Field::kVolume, fields.volume);
      return Fixed(read, address, VolumeFrame(address, volume));
    }
    case Command::kMasterRead:
      return Fixed(read, kMasterAddress,
                   MasterReadFrame(read.Value(Field::kChannel, fields.channel)));
    case Command::kMasterWrite:
      return Fixed(read, kMasterAddress,
                   MasterWriteFrame(read.Value(Field::kChannel, fields.channel)));
    case Command::kBasicSettings: {
      BasicSettings settings;
      settings.address = read.Byte(Field::kTargetAddress, fields.target_address);
      settings.new_address = read.Byte(Field::kNewAddress, fields.new_address);
      settings.row_count = read.Byte(Field::kRowCount, fields.row_count);
      settings.chars_per_row = read.Byte(Field::kCharsPerRow, fields.chars_per_row);
      // The directions and the matrix size do not pass through the reader and cannot cause a
      // kBadField here.
      settings.data_direction = fields.data_direction;
      settings.oe_direction = fields.oe_direction;
      settings.matrix_size = fields.matrix_size;
      return Fixed(read, settings.address, BasicSettingsFrame(settings));
    }
    case Command::kExtendedSettings: {
      ExtendedSettings settings;
      settings.address = read.Byte(Field::kTargetAddress, fields.target_address);
      settings.move_speed = fields.move_speed;
      settings.move_effect = fields.move_effect;
      // Apart from the address, the blink count is the one field checked in this command; the
      // others are passed on as they are.
      settings.blink_count = read.Value(Field::kBlinkCount, fields.blink_count);
      settings.alignment = fields.alignment;
      return Fixed(read, settings.address, ExtendedSettingsFrame(settings));
    }
    case Command::kWindowName:
      return Text(read, command, read.Byte(Field::kTargetAddress, fields.target_address),
                  fields.window_name_text);
    case Command::kInitialContent:
      return Text(read, command, read.Byte(Field::kTargetAddress, fields.target_address),
                  fields.initial_text);
    case Command::kDisplayUpdate:
      return Text(read, command, read.Byte(Field::kTargetAddress, fields.target_address),
                  fields.test_text);
  }
  Q_UNREACHABLE();
}

QString ErrorText(const CommandError& error) {
  switch (error.kind) {
    case CommandError::Kind::kTextTooLong:
      return QStringLiteral("发送内容过长！请减少文字后重新发送！");
    case CommandError::Kind::kControlCharacter:
      return QStringLiteral("发送内容含有控制字符！请删除后重新发送！");
    case CommandError::Kind::kBadField:
      break;
  }
  // Reached for kBadField, the one kind whose message depends on the field.
  return FieldErrorText(error.field);
}

char LetterOf(Command command) { return SpecOf(command).letter; }

// Looks at the command alone and gives the question whatever the address is; AsksBeforeBroadcast
// adds the test of the address.
BroadcastQuestion BroadcastQuestionOf(Command command) {
  const CommandSpec& entry = SpecOf(command);
  if (!entry.question) return {};
  return {QString::fromUtf16(entry.question), QString::fromUtf16(entry.question_title)};
}

bool AsksBeforeBroadcast(const BuiltCommand& built, Command command) {
  return built.address == kBroadcastAddress && SpecOf(command).question != nullptr;
}

// Joins the two wordings around the address and the byte count: a display update to "3" with 8
// bytes gives 发送地址3显示信息(8).
QString SentReport(Command command, const QString& address_text, int text_bytes) {
  const CommandSpec& entry = SpecOf(command);
  if (!entry.report_before_address) return {};
  return QString::fromUtf16(entry.report_before_address) + address_text +
         QString::fromUtf16(entry.report_before_count) + QString::number(text_bytes) +
         QLatin1Char(')');
}

}  // namespace ledcfg
