#include "panel/app_icon.h"

namespace ledcfg {

QIcon AppIcon() { return QIcon(QStringLiteral(":/icons/ledcfg-32.png")); }

}  // namespace ledcfg
