#include "panel/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "panel/app_icon.h"
#include "panel/caption_frame.h"
#include "panel/fonts.h"
#include "panel/layout.h"
#include "panel/list_field.h"
#include "panel/port_lamp.h"

namespace ledcfg {
namespace {

int Pixels(int twips) { return twips / kTwipsPerPixel; }

QRect PixelRect(const ControlLayout& c) {
  return QRect(Pixels(c.left), Pixels(c.top), Pixels(c.width), Pixels(c.height));
}

QWidget* MakeLabel(const ControlLayout& c, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(QString::fromUtf16(c.text));
  if (c.red) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(palette);
  }
  return label;
}

QWidget* MakeLine(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Qt::black);
  line->setPalette(palette);
  return line;
}

QWidget* Make(const ControlLayout& c, QWidget* parent) {
  const QString text = c.text ? QString::fromUtf16(c.text) : QString();
  switch (c.kind) {
    case ControlKind::kLabel:
    case ControlKind::kFitLabel:
      return MakeLabel(c, parent);
    case ControlKind::kList:
      return new ListField(text, PixelRect(c), parent);
    case ControlKind::kLamp:
      return new PortLamp(parent);
    case ControlKind::kFrame:
      return new CaptionFrame(text, parent);
    case ControlKind::kButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::kOption:
      return new QRadioButton(text, parent);
    case ControlKind::kTextBox: {
      auto* box = new QPlainTextEdit(parent);
      box->setPlainText(text);
      return box;
    }
    case ControlKind::kLine:
      break;
  }
  return MakeLine(parent);
}

// The box's plain text, each line break as CR LF as the devices expect.
QString PlainText(const QPlainTextEdit& box) {
  return box.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

Form1::Form1(SerialLink& link, Dialogs& dialogs, ReplyTimer& reply_timer, int start_port,
             QWidget* parent)
    : QWidget(parent),
      link_(link),
      dialogs_(dialogs),
      reply_timer_(reply_timer),
      start_port_(start_port) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf16(kWindowTitle));
  setWindowIcon(AppIcon());
  setFont(FontFor(FontKind::kWindow));
  setFixedSize(Pixels(kClientWidth), Pixels(kClientHeight));
  Build();
  Wire();
  StartUp();
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void Form1::Build() {
  QHash<QByteArray, QWidget*> containers;
  for (const ControlLayout& c : WindowLayout()) {
    QWidget* parent = c.container ? containers.value(c.container) : this;
    Q_ASSERT(parent);
    QWidget* control = Make(c, parent);
    control->setObjectName(QString::fromLatin1(c.name));
    control->setAccessibleName(c.text ? QString::fromUtf16(c.text) : control->objectName());
    // Set on every control, so that nothing inherits the font of its frame.
    control->setFont(FontFor(c.font));
    control->setGeometry(PixelRect(c));
    if (c.kind == ControlKind::kFitLabel) control->adjustSize();
    if (c.hidden) control->setVisible(false);
    if (c.kind == ControlKind::kFrame) containers.insert(c.name, control);
  }
  auto* ports = Control<QComboBox>("Combo1");
  for (int n = 1; n <= 8; ++n) ports->addItem(QStringLiteral("COM%1").arg(n), n);
  Control<QRadioButton>("Option3(0)")->setChecked(true);
  Control<QRadioButton>("Option2(0)")->setChecked(true);

  const auto order = FocusOrder();
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(Control<QWidget>(order[i - 1]), Control<QWidget>(order[i]));
  }
}

void Form1::Wire() {
  for (const char* name : {"Option3(0)", "Option3(1)", "Option3(2)"}) {
    connect(Control<QRadioButton>(name), &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) ApplyDeviceKind(*this);
    });
  }
  for (const char* name : {"Option2(0)", "Option2(1)", "Option2(2)"}) {
    connect(Control<QRadioButton>(name), &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) ApplyMatrixSize(*this);
    });
  }
  // An item of the effect list selected by program or picked by the operator,
  // the one already shown included; typing runs nothing.
  auto* effect = Control<QComboBox>("Combo7");
  connect(effect, &QComboBox::currentIndexChanged, this, [this] { UpdateSpeedLabel(*this); });
  connect(effect, &QComboBox::activated, this, [this] { UpdateSpeedLabel(*this); });
  auto* ports = Control<QComboBox>("Combo1");
  connect(ports, &QComboBox::activated, this, [this, ports](int index) {
    // The number is the last character of the entry, "COM3" giving 3.
    link_.OpenPort(ports->itemText(index).right(1).toInt());
  });
  connect(Control<QPushButton>("Command3"), &QPushButton::clicked, this, &QWidget::close);

  auto* lamp = Control<PortLamp>("spDTR");
  connect(&link_, &SerialLink::LampChanged, lamp, [lamp](Lamp colour) {
    lamp->SetColour(colour == Lamp::kRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
  });
  connect(&link_, &SerialLink::OpenFailed, this,
          [this](const QString& text) { dialogs_.ShowError(text); });
  // A long frame may still be going out: the window stays usable, and the
  // cursor says when the line is free again.
  connect(&link_, &SerialLink::SendingChanged, this, [this](bool sending) {
    if (!sending) unsetCursor();
  });
  connect(&link_, &SerialLink::FinishingChanged, this, [](bool finishing) {
    if (finishing) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  });
  connect(&link_, &SerialLink::ConnectionLost, this,
          [this] { dialogs_.ShowError(PortLostText()); });
  connect(&reply_timer_, &ReplyTimer::Tick, this, &Form1::CheckReply);
  WireActions();
}

PanelSettings Form1::ReadPanelSettings() const {
  PanelSettings settings;
  settings.port_number = Control<QComboBox>("Combo1")->currentText().right(1).toInt();
  settings.device_kind = SelectedDeviceKind(*this);
  CommandFields& f = settings.fields;
  auto text = [this](const char* list) { return Control<QComboBox>(list)->currentText(); };
  f.target_address = text("Combo2");
  f.new_address = text("Combo8");
  f.row_count = text("Combo3");
  f.chars_per_row = text("Combo4");
  f.data_direction = text("Combo5");
  f.oe_direction = text("Combo6");
  f.matrix_size = SelectedMatrixSize(*this);
  f.move_effect = text("Combo7");
  f.move_speed = text("Combo9");
  f.blink_count = text("Combo10");
  f.alignment = text("Combo11");
  f.channel = text("Combo12");
  f.volume = text("Comb_vol");
  f.window_name_text = PlainText(*Control<QPlainTextEdit>("RichTextBox3"));
  f.initial_text = PlainText(*Control<QPlainTextEdit>("RichTextBox1"));
  f.test_text = PlainText(*Control<QPlainTextEdit>("RichTextBox2"));
  return settings;
}

void Form1::closeEvent(QCloseEvent* event) {
  // An answer still awaited is dropped unchecked, and the port is free for others.
  reply_timer_.Disarm();
  link_.Release();
  event->accept();
}

}  // namespace ledcfg
