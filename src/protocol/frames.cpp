/*
 * Builds frames from typed settings: each function lays out a payload and Envelope wraps it with
 * address, letter, end mark and, where asked, the check byte. Values are not range-checked here,
 * so callers pass them already checked.
 */
#include "protocol/frames.h"

#include "protocol/envelope.h"

namespace ledcfg {
namespace {

constexpr char kGroupMark = 0x10;

QByteArray SettingGroup(char key, char code) {
  const char group[] = {kGroupMark, key, code};
  return QByteArray(group, 3);
}

}  // namespace

// Address 200, channel 5 becomes 88 C3 43 30 35 1A 5C in hex, the last byte being the check.
QByteArray ChannelFrame(quint8 address, int channel) {
  return Envelope(address, 'C', TwoDigitField(channel), true);
}

QByteArray VolumeFrame(quint8 address, int volume) {
  return Envelope(address, 'L', TwoDigitField(volume), true);
}

QByteArray MasterReadFrame(int channel) {
  return Envelope(kMasterAddress, 'R', TwoDigitField(channel), false);
}

QByteArray MasterWriteFrame(int channel) {
  return Envelope(kMasterAddress, 'E', TwoDigitField(channel), true);
}

// The values carry no keys and take one or two bytes each, so only their order identifies them.
QByteArray BasicSettingsFrame(const BasicSettings& settings) {
  QByteArray payload;
  payload += ValueField(settings.new_address);
  payload += ValueField(settings.row_count);
  payload += ValueField(settings.chars_per_row);
  payload += ValueField(DirectionValue(settings.data_direction, settings.oe_direction));
  payload += MatrixLetter(settings.matrix_size);
  return Envelope(settings.address, 'A', payload, true);
}

// Four keyed groups of three bytes make a 12-byte payload, 16 with the envelope.
QByteArray ExtendedSettingsFrame(const ExtendedSettings& settings) {
  QByteArray payload;
  payload += SettingGroup('A', SpeedCode(settings.move_speed));
  payload += SettingGroup('B', EffectCode(settings.move_effect));
  payload += SettingGroup('C', BlinkCode(settings.blink_count));
  payload += SettingGroup('D', AlignmentCode(settings.alignment));
  return Envelope(settings.address, '@', payload, false);
}

}  // namespace ledcfg
