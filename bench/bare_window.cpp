// SPDX-License-Identifier: MIT
// An empty window the size of ledcfg's, shown at once: what Qt alone costs.
// With --label it also shows one label in a CJK font, to tell what the font
// machinery adds to that floor.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setFixedSize(571, 453);
  if (app.arguments().contains(QStringLiteral("--label"))) {
    auto* label = new QLabel(QStringLiteral("串口"), &window);
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(10.5);
    label->setFont(font);
    label->move(16, 8);
  }
  window.show();
  return app.exec();
}
