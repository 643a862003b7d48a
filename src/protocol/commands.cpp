// SPDX-License-Identifier: MIT
#include "protocol/commands.h"

#include <algorithm>

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"
#include "protocol/text_payload.h"

namespace ledcfg {
namespace {

using F = Field;

// Through quint8 because char may be signed: 0x80 read as a plain char could compare as -128 and
// miss every range test here. The index must lie inside `bytes`, so callers test the size first.
quint8 At(QByteArrayView bytes, qsizetype i) { return quint8(bytes[i]); }

bool IsDigit(quint8 byte) { return byte >= '0' && byte <= '9'; }

// Where a frame goes on, a first byte of an address pair can only begin
// another. Bytes from 0xC0 up begin none: one inside a frame is a bad byte
// of that frame, not the start of the next.
bool BeginsAFrame(quint8 byte) { return byte >= 0x80 && byte <= 0xBF; }

// The field a layout's single value is: the last the command reads.
Field LastField(const CommandSpec& entry) { return entry.fields.back(); }

// Added to each layout's expected length, so one layout serves commands with a check byte and
// commands without one.
int CheckBytes(const CommandSpec& entry) { return entry.check_byte ? 1 : 0; }

// The end mark after the payload and, where the command has one, the check byte.
DecodeProblem ReadEnd(const CommandSpec& entry, QByteArrayView frame, qsizetype end_mark,
                      DecodedFrame& decoded) {
  // Callers have already matched the frame's size to `end_mark` plus the optional check byte, so
  // neither read here can run past the end.
  if (At(frame, end_mark) != quint8(kEndMark))
    return {"no-end-mark", QStringLiteral("no end mark")};
  // Without a check byte `check_ok` keeps its default of true.
  if (!entry.check_byte) return {};
  decoded.has_check_byte = true;
  decoded.check_byte = At(frame, end_mark + 1);
  // From the letter at index 2 through the end mark, both included. For a two-digit frame
  // `end_mark` is 5, so four bytes are covered, indexes 2 to 5; the address pair is left out.
  decoded.expected_check = CheckByte(frame.sliced(2, end_mark - 1));
  // A mismatch is recorded but is not a DecodeProblem: the frame still reads back with its values,
  // and the caller looks at `check_ok`.
  decoded.check_ok = decoded.check_byte == decoded.expected_check;
  return {};
}

DecodeProblem LengthProblem(const CommandSpec& entry, qsizetype size, qsizetype expected) {
  return {"wrong-length", QStringLiteral("'%1' frame has %2 bytes, expected %3")
                              .arg(QChar(entry.letter))
                              .arg(size)
                              .arg(expected)};
}

// A frame of `length` bytes, as far as the stream holds it.
FrameStart Fixed(QByteArrayView stream, qsizetype length) {
  // Starts at 3, past the address pair and the letter, since the pair's own first byte would
  // otherwise count as a new frame. The scan comes before the size test so that a frame broken off
  // by another is reported as cut at once, instead of waiting for bytes that will not come.
  for (qsizetype i = 3; i < qMin(length, stream.size()); ++i) {
    if (BeginsAFrame(At(stream, i))) return {FrameStart::Kind::kCut, i};
  }
  if (stream.size() < length) return {FrameStart::Kind::kIncomplete};
  return {FrameStart::Kind::kFrame, length};
}

// 'C', 'L', 'R', 'E': a number 0..99 as two ASCII digits.
namespace two_digits {

constexpr int kPayload = 2;

// The value is the command's last field, which holds both for 'C' and 'L', with a target address
// before it, and for 'R' and 'E', where the channel is the sole field.
std::optional<QByteArray> Build(const CommandSpec& entry, const CheckedFields& fields) {
  return TwoDigitField(fields.number(LastField(entry)));
}

DecodeProblem Read(const CommandSpec& entry, QByteArrayView frame, DecodedFrame& decoded) {
  // Address pair and letter, two digits, end mark: 6 bytes for 'R', and 7 with the check byte of
  // 'C', 'L' and 'E'.
  const qsizetype expected = 3 + kPayload + 1 + CheckBytes(entry);
  if (frame.size() != expected) return LengthProblem(entry, frame.size(), expected);
  if (!IsDigit(At(frame, 3)) || !IsDigit(At(frame, 4))) {
    return {"not-digits", QStringLiteral("the two-digit field is not two ASCII digits")};
  }
  // The digits '0' and '7' give 7, and the text is "7" without the leading zero, in the form an
  // operator would type.
  const int value = (At(frame, 3) - '0') * 10 + (At(frame, 4) - '0');
  decoded.values.append({LastField(entry), QString::number(value), {}});
  return ReadEnd(entry, frame, 5, decoded);
}

FrameStart Measure(const CommandSpec& entry, QByteArrayView stream) {
  // A digit is never the end mark: one where a digit belongs ends a frame
  // that is whole by its marks, and malformed.
  for (qsizetype i = 3; i < qMin<qsizetype>(3 + kPayload, stream.size()); ++i) {
    if (BeginsAFrame(At(stream, i))) return {FrameStart::Kind::kCut, i};
    // An end mark at index 4 of a 'C' frame makes it 6 bytes long with its check byte. Read
    // expects 7 and reports the wrong length, and the stream goes on right after the short frame
    // instead of losing the next frame's first byte to it.
    if (At(stream, i) != quint8(kEndMark)) continue;
    const qsizetype length = i + 1 + CheckBytes(entry);
    if (stream.size() < length) return {FrameStart::Kind::kIncomplete};
    return {FrameStart::Kind::kFrame, length};
  }
  return Fixed(stream, 3 + kPayload + 1 + CheckBytes(entry));
}

}  // namespace two_digits

// 'A': each number as a value field (16..127 as itself, anything else as a
// nibble pair), the directions as one more, then the matrix letter.
namespace value_fields {

// In frame order. Read pairs these by index with the first three decoded values; the fourth is the
// direction value, so a change here also changes the size of the `values` arrays.
constexpr Field kNumbers[] = {F::kNewAddress, F::kRowCount, F::kCharsPerRow};

std::optional<QByteArray> Build(const CommandSpec&, const CheckedFields& fields) {
  QByteArray payload;
  for (Field field : kNumbers) payload += ValueField(quint8(fields.number(field)));
  // The data direction takes the low nibble and the OE direction the high one. Codes 1 and 1 make
  // 17, sent as one byte; codes 1 and 0 make 1, which is below 16 and goes as the pair 0, 1.
  payload += ValueField(quint8(fields.code(F::kDataDirection) + 16 * fields.code(F::kOeDirection)));
  payload += fields.code(F::kMatrixSize);
  return payload;
}

// kShort means the bytes ran out, kBad a pair whose second byte is no nibble, kCut a byte that can
// only begin another frame. Measure needs them apart: it waits on the first, takes the second as a
// whole but bad frame, and drops what precedes the third.
enum class Parse { kOk, kShort, kBad, kCut };

// One value field from `pos`, which moves past it.
Parse ValueFieldAt(QByteArrayView bytes, qsizetype& pos, int& value) {
  if (pos >= bytes.size()) return Parse::kShort;
  const quint8 first = At(bytes, pos);
  if (BeginsAFrame(first)) return Parse::kCut;
  // A first byte below 0x10 is the high nibble of a pair: 0x0C then 0x08 is 12 * 16 + 8 = 200.
  if (first >= 0x10) {
    value = first;
    ++pos;
    return Parse::kOk;
  }
  if (pos + 1 >= bytes.size()) return Parse::kShort;
  if (BeginsAFrame(At(bytes, pos + 1))) {
    // Steps onto the byte that begins the next frame, because Measure gives `pos` as the length of
    // the cut part.
    ++pos;
    return Parse::kCut;
  }
  // `pos` stays on the first byte of the bad pair; Measure counts on that when it adds 2 to cover
  // both bytes.
  if (At(bytes, pos + 1) >= 0x10) return Parse::kBad;
  value = first << 4 | At(bytes, pos + 1);
  pos += 2;
  return Parse::kOk;
}

// The four value fields from the payload's start; `pos` ends on the matrix
// letter, or on the byte that stopped them.
Parse Fields(QByteArrayView bytes, qsizetype& pos, std::array<int, 4>& values) {
  // The payload begins after the address pair and the letter, whatever the caller put in `pos`.
  pos = 3;
  for (int& value : values) {
    const Parse parse = ValueFieldAt(bytes, pos, value);
    if (parse != Parse::kOk) return parse;
  }
  return Parse::kOk;
}

DecodeProblem Read(const CommandSpec& entry, QByteArrayView frame, DecodedFrame& decoded) {
  qsizetype pos = 0;
  std::array<int, 4> values{};
  const Parse parse = Fields(frame, pos, values);
  if (parse == Parse::kShort) return {"truncated-fields", QStringLiteral("truncated value fields")};
  // Covers kBad and kCut alike: once the frame's bounds are given, a byte that begins a frame is
  // just a malformed field.
  if (parse != Parse::kOk) return {"malformed-field", QStringLiteral("malformed value field")};
  // The matrix letter, the end mark and the check byte follow.
  const qsizetype expected = pos + 2 + CheckBytes(entry);
  // The length depends on the values: 5, 2 and 16 with direction 0 take 2 + 2 + 1 + 2 bytes, so
  // `pos` is 10 and the frame 13 bytes. This test must precede the reads at `pos` and `pos + 1`,
  // which it keeps inside the frame.
  if (expected != frame.size()) {
    return {"wrong-length", QStringLiteral("'A' frame has %1 bytes, its fields make %2")
                                .arg(frame.size())
                                .arg(expected)};
  }
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    decoded.values.append({kNumbers[i], QString::number(values[i]), {}});
  }
  const int direction = values[3];
  // Only bits 0 and 4 may be set: 0x10 is data 0 and OE 1, while 0x12 is refused. Past this test
  // both codes are 0 or 1.
  if (direction & ~0x11) {
    return {"unknown-direction", QStringLiteral("unknown direction value %1").arg(direction)};
  }
  decoded.values.append(
      {F::kDataDirection, FirstWordOf(F::kDataDirection, char(direction & 1)), {}});
  decoded.values.append({F::kOeDirection, FirstWordOf(F::kOeDirection, char(direction >> 4)), {}});
  const QString matrix = FirstWordOf(F::kMatrixSize, char(At(frame, pos)));
  // An empty word means that no matrix size has this letter. The values read before it stay in
  // `decoded` although the frame is refused.
  if (matrix.isEmpty()) {
    return {"unknown-matrix",
            QStringLiteral("unknown matrix letter 0x%1").arg(HexByte(At(frame, pos)))};
  }
  decoded.values.append({F::kMatrixSize, matrix, {}});
  return ReadEnd(entry, frame, pos + 1, decoded);
}

FrameStart Measure(const CommandSpec& entry, QByteArrayView stream) {
  qsizetype pos = 0;
  std::array<int, 4> values{};
  switch (Fields(stream, pos, values)) {
    case Parse::kShort:
      return {FrameStart::Kind::kIncomplete};
    case Parse::kCut:
      return {FrameStart::Kind::kCut, pos};
    case Parse::kBad:
      // Both bytes of the pair are in the stream, or the parse would have been kShort.
      return {FrameStart::Kind::kFrame, pos + 2};  // read back as malformed
    case Parse::kOk:
      break;
  }
  // The fields' own bytes have passed the same test, so in this second scan only the matrix
  // letter, the end mark or the check byte can cut the frame.
  return Fixed(stream, pos + 2 + CheckBytes(entry));
}

}  // namespace value_fields

// '@': four setting groups, each 0x10, its key letter 'A' to 'D' and a
// one-byte code; a number (the blink count) goes as its ASCII digit.
namespace setting_groups {

constexpr char kGroupMark = 0x10;
constexpr int kGroups = 4;
constexpr int kPayload = 3 * kGroups;

std::optional<QByteArray> Build(const CommandSpec& entry, const CheckedFields& fields) {
  QByteArray payload;
  for (int group = 0; group < kGroups; ++group) {
    // Skips the target address at index 0. The group's place in the command's field list decides
    // its key letter, so the list needs four fields after the address.
    const Field field = entry.fields[1 + group];
    // The code is one byte, so a number must be 0 to 9 here: 3 goes as '3', while 10 would give
    // ':'.
    const char code = SpecOf(field).kind == FieldKind::kNumber ? char('0' + fields.number(field))
                                                               : fields.code(field);
    payload += kGroupMark;
    payload += char('A' + group);
    payload += code;
  }
  return payload;
}

DecodeProblem Read(const CommandSpec& entry, QByteArrayView frame, DecodedFrame& decoded) {
  const qsizetype expected = 3 + kPayload + 1 + CheckBytes(entry);
  if (frame.size() != expected) return LengthProblem(entry, frame.size(), expected);
  for (int group = 0; group < kGroups; ++group) {
    // Groups are three bytes apart: group index 2, the blink count, starts at 9, with its key
    // letter at 10 and its code at 11.
    const qsizetype at = 3 + group * 3;
    if (At(frame, at) != kGroupMark || frame[at + 1] != char('A' + group)) {
      return {"malformed-group", QStringLiteral("setting group %1 is malformed").arg(group + 1)};
    }
    const Field field = entry.fields[1 + group];
    const char code = frame[at + 2];
    const bool number = SpecOf(field).kind == FieldKind::kNumber;
    // An unknown code is not a problem here, unlike the matrix letter of 'A': the text stays empty
    // and the raw code is kept beside it for the caller to show.
    const QString text = !number         ? FirstWordOf(field, code)
                         : IsDigit(code) ? QString(QChar(code))
                                         : QString();
    decoded.values.append({field, text, code});
  }
  return ReadEnd(entry, frame, 3 + kPayload, decoded);
}

FrameStart Measure(const CommandSpec& entry, QByteArrayView stream) {
  // The length is fixed at 16 bytes, so wrong marks or keys inside the groups do not shorten the
  // frame; Read reports them.
  return Fixed(stream, 3 + kPayload + 1 + CheckBytes(entry));
}

}  // namespace setting_groups

// 'W', 'S', 'D': the text in code page 936, each byte from 0x80 up as a
// nibble pair, up to the end mark.
namespace text {

std::optional<QByteArray> Build(const CommandSpec&, const CheckedFields& fields) {
  std::optional<TextPayload> payload = EncodeConvertedText(fields.converted_text);
  // Nothing here becomes kTextTooLong in BuildCommand; the other layouts' builds always give a
  // payload.
  if (!payload) return std::nullopt;
  return std::move(payload->bytes);
}

DecodeProblem Read(const CommandSpec& entry, QByteArrayView frame, DecodedFrame& decoded) {
  // Found from the back, not by searching, since with a check byte an earlier end mark may belong
  // to the payload. `frame` must therefore be exactly one frame, without bytes after it.
  const qsizetype end_mark = frame.size() - 1 - CheckBytes(entry);
  // The bound is tested first: a 'W' frame of 3 bytes gives 1, and a shorter one could give a
  // negative index.
  if (end_mark < 3 || At(frame, end_mark) != quint8(kEndMark)) {
    return {"no-end-mark", QStringLiteral("no end mark where the frame ends")};
  }
  if (end_mark - 3 > kMaxTextPayload) {
    return {"text-too-long", QStringLiteral("text payload too long")};
  }
  const std::optional<TextReading> reading = ReadTextPayload(frame.sliced(3, end_mark - 3));
  if (!reading) {
    return {"high-byte-in-text", QStringLiteral("text payload holds a byte from 0x80 up")};
  }
  decoded.values.append({LastField(entry), FromCodePage936(reading->converted), {}});
  // Counts code page bytes, not bytes on the line: one Chinese character is 2 here and takes 4 in
  // the payload, as two nibble pairs.
  decoded.text_bytes = int(reading->converted.size());
  decoded.ambiguous = reading->ambiguous;
  return ReadEnd(entry, frame, end_mark, decoded);
}

// The frame ends at the first end mark, or with a check byte at the first
// end mark that the byte after it confirms.
FrameStart Measure(const CommandSpec& entry, QByteArrayView stream) {
  // Index of the end mark behind the longest payload; a frame still open there cannot be a valid
  // one.
  const qsizetype last_end_mark = 3 + kMaxTextPayload;
  // A running XOR from the letter on. For 'W' with the text "A" it goes 0x57, 0x16 after 0x41,
  // then 0x0C after the end mark 0x1A, so a following 0x0C makes a frame of 6 bytes.
  quint8 check = quint8(entry.letter);
  for (qsizetype i = 3; i < stream.size(); ++i) {
    const quint8 byte = At(stream, i);
    if (BeginsAFrame(byte)) return {FrameStart::Kind::kCut, i};
    check ^= byte;
    if (byte == quint8(kEndMark)) {
      if (!entry.check_byte) return {FrameStart::Kind::kFrame, i + 1};
      // The end mark cannot be judged before the byte after it arrives.
      if (i + 1 == stream.size()) return {FrameStart::Kind::kIncomplete};
      // Without a match the end mark counts as payload and the scan goes on. A frame whose check
      // byte is wrong thus does not end here, but at a later confirmed end mark, a cut or the
      // length limit.
      if (At(stream, i + 1) == check) return {FrameStart::Kind::kFrame, i + 2};
    }
    // Tested after the end mark, so that a payload of exactly the greatest length still ends as a
    // frame.
    if (i >= last_end_mark) return {FrameStart::Kind::kTooLong, i + 1};
  }
  return {FrameStart::Kind::kIncomplete};
}

}  // namespace text

constexpr Layout kTwoDigits{two_digits::Build, two_digits::Read, two_digits::Measure};
constexpr Layout kValueFields{value_fields::Build, value_fields::Read, value_fields::Measure};
constexpr Layout kSettingGroups{setting_groups::Build, setting_groups::Read,
                                setting_groups::Measure};
constexpr Layout kText{text::Build, text::Read, text::Measure};

// The table's rows hold spans over these arrays, so they need static storage. BuildCommand checks
// the fields in this order and reports the first bad one, and the value of a single-value layout
// must come last.
constexpr Field kChannelFields[] = {F::kTargetAddress, F::kChannel};
constexpr Field kVolumeFields[] = {F::kTargetAddress, F::kVolume};
// No target address: both commands have a fixed one in their rows, and BuildCommand relies on one
// or the other being there.
constexpr Field kMasterFields[] = {F::kChannel};
constexpr Field kBasicFields[] = {F::kTargetAddress, F::kNewAddress,    F::kRowCount,
                                  F::kCharsPerRow,   F::kDataDirection, F::kOeDirection,
                                  F::kMatrixSize};
// The order sets the key letters: move speed is 'A', move effect 'B', blink count 'C' and
// alignment 'D'. Swapping two fields would send each under the other's key.
constexpr Field kExtendedFields[] = {F::kTargetAddress, F::kMoveSpeed, F::kMoveEffect,
                                     F::kBlinkCount, F::kAlignment};
// A command can carry one text field at most, since CheckedFields has room for a single converted
// text.
constexpr Field kWindowNameFields[] = {F::kTargetAddress, F::kWindowNameText};
constexpr Field kInitialFields[] = {F::kTargetAddress, F::kInitialText};
constexpr Field kDisplayFields[] = {F::kTargetAddress, F::kTestText};

using C = Command;
using M = Message;

// clang-format off
constexpr CommandSpec kCommands[] = {
  {C::kChannel,          'C', "channel",         "set the channel of control cards or speakers", kChannelFields,    &kTwoDigits,     true,  -1,
   M::kChannelQuestion, M::kChannelQuestionTitle},
  {C::kVolume,           'L', "volume",          "set the volume of speakers",                    kVolumeFields,     &kTwoDigits,     true,  -1,
   M::kVolumeQuestion, M::kVolumeQuestionTitle},
  {C::kMasterRead,       'R', "master-read",     "read the master module's channel",              kMasterFields,     &kTwoDigits,     false, kMasterAddress,
   M::kNone, M::kNone, M::kNone, true},
  {C::kMasterWrite,      'E', "master-write",    "set the master module's channel",               kMasterFields,     &kTwoDigits,     true,  kMasterAddress,
   M::kNone, M::kNone, M::kNone, true},
  {C::kBasicSettings,    'A', "basic",           "basic settings of a screen",                    kBasicFields,      &kValueFields,   true,  -1,
   M::kAddressQuestion, M::kAddressQuestionTitle},
  {C::kExtendedSettings, '@', "extended",        "extended settings of a screen",                 kExtendedFields,   &kSettingGroups, false, -1},
  {C::kWindowName,       'W', "window-name",     "the window name",                               kWindowNameFields, &kText,          true,  -1,
   M::kNone, M::kNone, M::kWindowNameReport},
  {C::kInitialContent,   'S', "initial-content", "the initial display content",                   kInitialFields,    &kText,          false, -1,
   M::kNone, M::kNone, M::kInitialReport},
  {C::kDisplayUpdate,    'D', "display",         "a test display update",                         kDisplayFields,    &kText,          false, -1,
   M::kNone, M::kNone, M::kDisplayReport},
};
// clang-format on

constexpr bool EachCommandOnce() {
  // SpecOf depends on this: a command without a row would run past its loop into Q_UNREACHABLE,
  // which is undefined behaviour.
  for (int i = 0; i < kCommandCount; ++i) {
    int rows = 0;
    for (const CommandSpec& entry : kCommands) rows += int(entry.command) == i;
    if (rows != 1) return false;
  }
  // With one row found for each command, the size can differ only through a row whose command is
  // kCount or beyond, which the loop does not count.
  return std::size(kCommands) == kCommandCount;
}
static_assert(EachCommandOnce(), "the command table has one row for each command");

// Screens take TAB, LF and CR as text; any other control character, C0 or
// C1, or DEL, would be a mark of the frame (0x1A ends it) or of the display.
bool IsControlCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F);
}

}  // namespace

// Null when the frame carries no such field. The pointer goes into `values`, so it holds only
// while that list is neither changed nor destroyed.
const FieldValue* DecodedFrame::Value(Field field) const {
  for (const FieldValue& value : values) {
    if (value.field == field) return &value;
  }
  return nullptr;
}

std::optional<int> DecodedFrame::Number(Field field) const {
  const FieldValue* value = Value(field);
  if (!value) return std::nullopt;
  return ParseDecimal(value->text);
}

std::span<const CommandSpec> Commands() { return kCommands; }

// `command` must be a real command: kCount has no row and would reach Q_UNREACHABLE.
const CommandSpec& SpecOf(Command command) {
  for (const CommandSpec& entry : kCommands) {
    if (entry.command == command) return entry;
  }
  Q_UNREACHABLE();
}

// Null for a letter that is no command's, so bytes from the line can be looked up unchecked.
const CommandSpec* CommandOfLetter(char letter) {
  for (const CommandSpec& entry : kCommands) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

// The match is exact and case-sensitive: "volume" is found, "Volume" gives null.
const CommandSpec* CommandOfWord(QStringView word) {
  for (const CommandSpec& entry : kCommands) {
    if (word == QLatin1String(entry.word)) return &entry;
  }
  return nullptr;
}

char LetterOf(Command command) { return SpecOf(command).letter; }

CommandResult BuildCommand(Command command, const CommandFields& fields) {
  const CommandSpec& entry = SpecOf(command);
  CheckedFields checked;
  // Borrowed, not copied: `checked` must not outlive `fields`, nor does it, being local to this
  // call.
  checked.texts = &fields;
  int unmappable = 0;
  int text_bytes = 0;
  for (Field field : entry.fields) {
    const QString& text = fields[field];
    switch (SpecOf(field).kind) {
      case FieldKind::kNumber: {
        const std::optional<int> number = CheckNumber(field, text);
        if (!number) return CommandError{CommandError::Kind::kBadField, field};
        checked.numbers[int(field)] = *number;
        break;
      }
      case FieldKind::kWord:
        // A code already set in the fields wins over the text; otherwise the text is looked up.
        // Words are not refused at this step, only numbers and texts are.
        checked.codes[int(field)] = fields.code(field).value_or(CodeOf(field, text));
        break;
      case FieldKind::kText:
        // Before the conversion, because an 0x1A in the text would end an 'S' or 'D' frame early:
        // Measure stops those at the first end mark.
        if (std::any_of(text.begin(), text.end(), IsControlCharacter)) {
          return CommandError{CommandError::Kind::kControlCharacter, field};
        }
        unmappable += UnmappableCharacters(text);
        checked.converted_text = ToCodePage936(text);
        // Counted before bytes from 0x80 up are split into nibble pairs, so it agrees with the
        // count that reading the frame back gives.
        text_bytes = int(checked.converted_text.size());
        break;
    }
  }
  const std::optional<QByteArray> payload = entry.layout->build(entry, checked);
  if (!payload) return CommandError{CommandError::Kind::kTextTooLong, LastField(entry)};
  // -1 in the row means the operator's address. Commands with a fixed one never read
  // kTargetAddress, so its number would still be 0, the address of every device.
  const int address =
      entry.fixed_address >= 0 ? entry.fixed_address : checked.number(F::kTargetAddress);
  BuiltCommand built;
  built.frame = Envelope(quint8(address), entry.letter, *payload, entry.check_byte);
  built.address = address;
  built.unmappable = unmappable;
  built.text_bytes = text_bytes;
  return built;
}

QString ErrorText(const CommandError& error) {
  switch (error.kind) {
    case CommandError::Kind::kTextTooLong:
      return Text(Message::kTextTooLong);
    case CommandError::Kind::kControlCharacter:
      return Text(Message::kControlCharacter);
    case CommandError::Kind::kBadField:
      break;
  }
  // Reached for kBadField, which BuildCommand gives for number fields alone, so the field has a
  // range to name.
  return FieldErrorText(error.field);
}

QString FieldErrorText(Field field) {
  const FieldSpec& entry = SpecOf(field);
  return Text(Message::kFieldRange, QString::fromUtf16(entry.label), QString::number(entry.lo),
              QString::number(entry.hi));
}

bool AsksBeforeBroadcast(const BuiltCommand& built, Command command) {
  // Whether to ask is the table's choice: a text command to every device has no question in its
  // row and goes out unasked.
  return built.address == kBroadcastAddress && SpecOf(command).question != Message::kNone;
}

// The address appears as the operator's own text, and `text_bytes` is the code page count from
// BuiltCommand, not the frame's length.
QString SentReport(Command command, const QString& address_text, int text_bytes) {
  const CommandSpec& entry = SpecOf(command);
  if (entry.report == Message::kNone) return {};
  return Text(entry.report, address_text, QString::number(text_bytes));
}

}  // namespace ledcfg
