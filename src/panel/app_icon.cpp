// SPDX-License-Identifier: MIT
#include "panel/app_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace ledcfg {

QIcon AppIcon() {
  // Read as PNG outright: guessing the format would load every image plugin.
  QImageReader reader(QStringLiteral(":/icons/ledcfg-32.png"), "png");
  reader.setAutoDetectImageFormat(false);
  return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace ledcfg
