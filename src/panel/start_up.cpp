// Start-up, in the order the operator's first view depends on: the port is
// chosen first and opened last, so a failure box comes before the window.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "panel/form1.h"

namespace ledcfg {
namespace {

QStringList Numbers(int lo, int hi) {
  QStringList texts;
  texts.reserve(hi - lo + 1);
  for (int n = lo; n <= hi; ++n) texts << QString::number(n);
  return texts;
}

QStringList Texts(std::initializer_list<const char16_t*> texts) {
  QStringList list;
  for (const char16_t* text : texts) list << QString::fromUtf16(text);
  return list;
}

}  // namespace

void Form1::StartUp() {
  link_.ChoosePort(start_port_);
  Control<QComboBox>("Combo1")->setCurrentIndex(start_port_ - 1);

  auto* target = Control<QComboBox>("Combo2");
  target->addItems(Numbers(0, 254));
  Control<QComboBox>("Combo8")->addItems(Numbers(1, 255));
  target->addItem(QStringLiteral("255"));
  target->setCurrentIndex(255);

  Control<QRadioButton>("Option3(0)")->setChecked(true);
  Control<QRadioButton>("Option3(1)")->setChecked(false);

  Control<QComboBox>("Combo3")->addItems(Numbers(1, 2));

  auto* chars = Control<QComboBox>("Combo4");
  chars->addItems(Numbers(2, 16));
  chars->setCurrentIndex(0);

  auto* data = Control<QComboBox>("Combo5");
  data->addItems(Texts({u"正向", u"反向"}));
  data->setCurrentIndex(0);

  auto* oe = Control<QComboBox>("Combo6");
  oe->addItems(Texts({u"正向", u"反向"}));
  oe->setCurrentIndex(1);

  auto* effect = Control<QComboBox>("Combo7");
  effect->addItems(Texts({u"左移", u"上移"}));
  effect->setCurrentIndex(0);
  effect->setEnabled(false);

  auto* speed = Control<QComboBox>("Combo9");
  speed->addItems(Texts({u"最快", u"快", u"中", u"慢", u"最慢"}));
  speed->setCurrentIndex(1);

  auto* alignment = Control<QComboBox>("Combo11");
  alignment->addItems(Texts({u"上对齐", u"居中", u"下对齐"}));
  alignment->setCurrentIndex(1);

  // The design had 16 dots: this runs the rules for 32.
  Control<QRadioButton>("Option2(2)")->setChecked(true);
  Control<QRadioButton>("Option2(0)")->setEnabled(true);

  auto* blink = Control<QComboBox>("Combo10");
  blink->addItems(Numbers(0, 9));
  blink->setCurrentIndex(5);

  auto* channel = Control<QComboBox>("Combo12");
  channel->addItems(Numbers(0, 31));
  channel->setCurrentIndex(23);

  Control<QPlainTextEdit>("RichTextBox1")->setPlainText(QStringLiteral("欢迎光临"));
  alignment->setEnabled(false);

  link_.OpenChosenPort();
}

}  // namespace ledcfg
