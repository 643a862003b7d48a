// SPDX-License-Identifier: MIT
#include "protocol/line.h"

namespace ledcfg {

QString LineSettingsText() {
  // Each arg() call fills the lowest-numbered marker still left, so the calls must stay in the
  // order of the markers.
  return QStringLiteral("%1,%2,%3,%4")
      .arg(kDeviceLine.speed)
      .arg(QLatin1Char(kDeviceLine.parity))
      .arg(kDeviceLine.data_bits)
      .arg(kDeviceLine.stop_bits);
}

QString LineSpeedText() { return QStringLiteral("%1 bit/s").arg(kDeviceLine.speed); }

QString LineFrameText() {
  return QStringLiteral("%1%2%3")
      .arg(kDeviceLine.data_bits)
      .arg(QChar(QLatin1Char(kDeviceLine.parity)).toUpper())
      .arg(kDeviceLine.stop_bits);
}

// `text` is taken by value, so the caller's string stays as it was. None of the inserted texts
// holds a brace, so a later replace cannot hit one.
QString WithLine(QString text) {
  return text.replace(QLatin1String("{line}"), LineSettingsText())
      .replace(QLatin1String("{speed}"), LineSpeedText())
      .replace(QLatin1String("{frame}"), LineFrameText());
}

}  // namespace ledcfg
