// The command frames of fixed layout, from checked values to bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include "protocol/settings_codes.h"

namespace ledcfg {

// 'C': the wireless channel of control cards or speakers.
QByteArray ChannelFrame(quint8 address, int channel);

// 'L': the volume of the wireless speakers.
QByteArray VolumeFrame(quint8 address, int volume);

// 'R' and 'E' go to the master module at address 255.
QByteArray MasterReadFrame(int channel);
QByteArray MasterWriteFrame(int channel);

struct BasicSettings {
  quint8 address = 0;
  quint8 new_address = 0;
  quint8 row_count = 0;
  quint8 chars_per_row = 0;
  QString data_direction;
  QString oe_direction;
  MatrixSize matrix_size = MatrixSize::k32;
};

// 'A': the screen's new address, rows, characters per row, directions and matrix.
QByteArray BasicSettingsFrame(const BasicSettings& settings);

struct ExtendedSettings {
  quint8 address = 0;
  QString move_speed;
  QString move_effect;
  int blink_count = 0;
  QString alignment;
};

// '@': speed, effect, blink count and alignment, always 16 bytes.
QByteArray ExtendedSettingsFrame(const ExtendedSettings& settings);

}  // namespace ledcfg
