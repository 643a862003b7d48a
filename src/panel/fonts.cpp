// SPDX-License-Identifier: MIT
#include "panel/fonts.h"

#include <QStringList>

namespace ledcfg {
namespace {

QFont Make(const QStringList& families, qreal points, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

const QStringList& Song() {
  // AR PL UMing has SimSun's line height. Of Noto CJK only the monospaced face
  // has SimSun's half-width Latin letters: the proportional ones cut "COM1".
  static const QStringList families = {
      QStringLiteral("SimSun"),
      QStringLiteral("宋体"),
      QStringLiteral("NSimSun"),
      QStringLiteral("AR PL UMing CN"),
      QStringLiteral("WenQuanYi Micro Hei"),
      QStringLiteral("Noto Sans Mono CJK SC"),
  };
  return families;
}

const QStringList& Hei() {
  static const QStringList families = {
      QStringLiteral("SimHei"),
      QStringLiteral("黑体"),
      QStringLiteral("WenQuanYi Micro Hei"),
      QStringLiteral("Noto Sans Mono CJK SC"),
  };
  return families;
}

}  // namespace

QFont FontFor(FontKind kind) {
  switch (kind) {
    case FontKind::kWindow:
    case FontKind::kSong9:
      return Make(Song(), 9, false);
    case FontKind::kSong9Bold:
      return Make(Song(), 9, true);
    case FontKind::kSong105:
      return Make(Song(), 10.5, false);
    case FontKind::kSong105Bold:
      return Make(Song(), 10.5, true);
    case FontKind::kHei105:
      return Make(Hei(), 10.5, false);
    case FontKind::kHei105Bold:
      return Make(Hei(), 10.5, true);
    case FontKind::kHei12:
      break;
  }
  return Make(Hei(), 12, false);
}

}  // namespace ledcfg
