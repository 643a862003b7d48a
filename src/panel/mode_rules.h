// The rules that adapt the panel to the kind of device and the dot-matrix size.
// They only show, hide, enable, disable, refill, select and relabel controls;
// they send nothing, and hidden fields keep their values.
#pragma once

#include <QWidget>

#include "protocol/settings_codes.h"

namespace ledcfg {

enum class DeviceKind { kWindowScreen, kCombinedScreen, kSpeaker };

// Read from the option buttons, tested in their order.
DeviceKind SelectedDeviceKind(const QWidget& window);
MatrixSize SelectedMatrixSize(const QWidget& window);

// Each runs its column of the rules for the selection made at that moment.
// A rule that selects an item or an option runs the rule hung on it at once.
void ApplyDeviceKind(QWidget& window);
void ApplyMatrixSize(QWidget& window);
void UpdateSpeedLabel(QWidget& window);

}  // namespace ledcfg
