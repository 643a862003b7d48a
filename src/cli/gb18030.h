// SPDX-License-Identifier: MIT
// A line of a batch file in GB18030, by the system's own conversion: ICU
// through Qt elsewhere, the code page on Windows.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace ledcfg::cli {

// Nothing when the bytes are not GB18030.
std::optional<QString> FromGb18030(QByteArrayView bytes);

}  // namespace ledcfg::cli
