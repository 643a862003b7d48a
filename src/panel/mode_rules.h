// SPDX-License-Identifier: MIT
// The rules that adapt the panel to the kind of device and the dot-matrix size.
// They only show, hide, enable, disable, refill, select and relabel controls;
// they send nothing, and hidden fields keep their values.
#pragma once

#include <QString>

#include "panel/controls.h"

namespace ledcfg {

enum class DeviceKind { kWindowScreen, kCombinedScreen, kSpeaker };
// The option selected, in the order of the options: 16, 24 or 32 dots.
enum class MatrixSize { k16, k24, k32 };

// The matrix size as the vocabulary words it: "16", "24", "32".
QString MatrixWord(MatrixSize size);

// Read from the option buttons, tested in their order.
DeviceKind SelectedDeviceKind(const Controls& controls);
MatrixSize SelectedMatrixSize(const Controls& controls);

// Each runs its column of the rules for the selection made at that moment.
// A rule that selects an item or an option runs the rule hung on it at once.
void ApplyDeviceKind(const Controls& controls);
void ApplyMatrixSize(const Controls& controls);
void UpdateSpeedLabel(const Controls& controls);

}  // namespace ledcfg
