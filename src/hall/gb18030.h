// SPDX-License-Identifier: MIT
// A line of a batch file in GB18030, by the system's own conversion: ICU
// through Qt elsewhere, the code page on Windows.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace ledcfg {

// Nothing when the bytes are not GB18030.
std::optional<QString> FromGb18030(QByteArrayView bytes);

// The same, with code page 936 as Windows writes it: a lone byte 80 is the
// euro sign, which Chinese Windows spreadsheets and LibreOffice's GBK export
// write, and which GB18030 has no single byte for.
std::optional<QString> DecodeCodePage936(QByteArrayView bytes);

}  // namespace ledcfg
