// SPDX-License-Identifier: MIT
#include "panel/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <array>

#include "panel/app_icon.h"
#include "panel/caption_frame.h"
#include "panel/fit_label.h"
#include "panel/fonts.h"
#include "panel/layout.h"
#include "panel/list_field.h"
#include "panel/port_lamp.h"
#include "panel/start_up.h"
#include "protocol/line.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/network_port.h"
#include "serial/port_names.h"

namespace ledcfg {
namespace {

// The halls opened last, the last first.
constexpr int kRecentHalls = 8;
const QString kRecentKey = QStringLiteral("recent-halls");
// The device servers used last, offered again.
constexpr int kRecentServers = 5;
const QString kRecentServersKey = QStringLiteral("recent-servers");

// `value` first among the last `most` kept under `key`, for the next run too.
void Remember(const QString& key, const QString& value, int most) {
  QSettings settings;
  QStringList recent = settings.value(key).toStringList();
  recent.removeAll(value);
  recent.prepend(value);
  settings.setValue(key, recent.mid(0, most));
}

int Pixels(int twips) { return twips / kTwipsPerPixel; }

// How long a choice of port may wait for the frame on the line before the
// window goes on without it: within what an operator takes as at once.
constexpr qint64 kLongestWaitForAChoiceMs = 50;

// What a window system's title bar and frame take of the screen, about.
constexpr int kFrameRoomWidth = 16;
constexpr int kFrameRoomHeight = 40;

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
      // Tab walks the window as in any dialog: a typed TAB would go to the
      // screens as a byte that can read like half a nibble pair. A pasted
      // one is still text.
      box->setTabChangesFocus(true);
      return box;
    }
    case ControlKind::kLine:
      break;
  }
  return MakeLine(parent);
}

// Why a device server cannot be used, in the operator's words where there
// are words for it; otherwise the system's.
QString ServerBoxText(const SerialLink& link) {
  QString why;
  switch (link.OpenTrouble()) {
    case ServerTrouble::kNameNotFound:
      why = Text(Message::kServerNameNotFound);
      break;
    case ServerTrouble::kRefused:
      why = Text(Message::kServerRefused);
      break;
    case ServerTrouble::kNoAnswer:
      why = Text(Message::kServerNoAnswer);
      break;
    case ServerTrouble::kClosed:
      why = Text(Message::kServerClosed);
      break;
    case ServerTrouble::kSaid:
      why = Text(Message::kServerSaid, link.ServerWords());
      break;
    case ServerTrouble::kHeld:
      // Not down: the port comes free once the other client goes, and the
      // window connects then.
      return QStringLiteral("%1\n%2：%3（%4）")
          .arg(Text(Message::kServerCannotUse), link.DeviceName(), Text(Message::kServerHeld),
               Text(Message::kServerSaid, link.ServerWords()));
    case ServerTrouble::kSettings:
      why = Text(Message::kServerSettings);
      break;
    case ServerTrouble::kProtocol:
      why = Text(Message::kServerProtocol);
      break;
    case ServerTrouble::kNone:
      why = link.OpenError();
      break;
  }
  return QStringLiteral("%1\n%2：%3").arg(Text(Message::kServerUnusable), link.DeviceName(), why);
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
      follow_(link, this) {
  setObjectName(QStringLiteral("Form1"));
  link_.set_stall_is_loss(true);
  setWindowTitle(QString::fromUtf16(kWindowTitle));
  setWindowIcon(AppIcon());
  setFont(FontFor(FontKind::kWindow));
  setAcceptDrops(true);
  BuildMenu();
  canvas_ = new QWidget(this);
  canvas_->setObjectName(QStringLiteral("FormCanvas"));
  canvas_->setGeometry(0, menu_bar_->height(), Pixels(kClientWidth), Pixels(kClientHeight));
  setFixedSize(canvas_->width(), canvas_->y() + canvas_->height());
  Build();
  FitToScreen();
  Wire();
  RunStartUp(controls_, link_, start_port);
  ShowStandIn();
  follow_.AfterOpening();
  // Centred, but never with its title bar above the screen or its left edge
  // beyond it, where it could not be moved: a window larger than the screen
  // (2x scaling on 1024x768) starts at its top left corner.
  if (const QScreen* s = screen()) {
    const QRect available = s->availableGeometry();
    QPoint at = available.center() - rect().center();
    at.setX(qMax(at.x(), available.left()));
    at.setY(qMax(at.y(), available.top()));
    move(at);
  }
}

void Form1::FitToScreen() {
  const QScreen* s = screen();
  if (!s) return;
  // The title bar and the frame are the window system's, and not known
  // before the window is shown: room is kept for those of the usual size.
  const QSize room = s->availableGeometry().size() - QSize(kFrameRoomWidth, kFrameRoomHeight);
  const QSize design = size();
  if (design.width() <= room.width() && design.height() <= room.height()) return;
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("FormScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  QWidget* form = canvas_;
  const int top = form->y();
  form->setFixedSize(form->size());
  // Every control keeps its place and size on the form, and its state.
  scroll->setWidget(form);
  setFixedSize(design.boundedTo(room));
  scroll->setGeometry(0, top, width(), height() - top);
  // A key that moves the focus brings the control it lands on into view.
  connect(qApp, &QApplication::focusChanged, scroll, [scroll, form](QWidget*, QWidget* now) {
    if (now && form->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
  });
}

Form1::~Form1() {
  // The port list's edit ends as the window's children go: nothing of the
  // window is left to show the port in use then.
  controls_.ports->lineEdit()->disconnect(this);
  // The halls' windows go first (one closed may wait to be deleted), while
  // the controls they speak to stand.
  for (HallWindow* hall : findChildren<HallWindow*>(Qt::FindDirectChildrenOnly)) {
    hall->disconnect(this);
    delete hall;
  }
}

void Form1::Build() {
  std::array<QWidget*, kControlCount> made{};
  for (const ControlLayout& c : WindowLayout()) {
    // A container comes before what it holds: the table says so by its order.
    QWidget* parent = c.container ? made[int(*c.container)] : canvas_;
    if (!parent) qFatal("the layout table's row %s comes before its container", c.name);
    QWidget* control = Make(c, parent);
    control->setObjectName(QString::fromLatin1(c.name));
    // Set on every control, so that nothing inherits the font of its frame.
    control->setFont(FontFor(c.font));
    control->setGeometry(PixelRect(c));
    if (c.hidden) control->setVisible(false);
    made[int(c.control)] = control;
  }
  // Sized once every neighbour is in its place.
  for (const ControlLayout& c : WindowLayout()) {
    if (c.kind == ControlKind::kFitLabel) {
      FitLabelWidth(*qobject_cast<QLabel*>(made[int(c.control)]), c);
    }
  }
  for (const ControlLayout& c : WindowLayout()) {
    if (c.kind == ControlKind::kFitLabel) FitLabel(*qobject_cast<QLabel*>(made[int(c.control)]), c);
  }
  controls_ = MakeControls(made);
  NameForScreenReaders();
  for (int n = 1; n <= kListedPorts; ++n) {
    controls_.ports->addItem(QStringLiteral("COM%1").arg(n), n);
  }
  controls_.kinds[0]->setChecked(true);
  controls_.sizes[0]->setChecked(true);

  const auto order = FocusOrder();
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(controls_[order[i - 1]], controls_[order[i]]);
  }
}

void Form1::NameForScreenReaders() {
  // A caption is the control's name, and follows it when the mode rules or
  // a button's report rewrite it: none is set in its place. A list is named
  // by the label beside it, whichever caption that shows; a text box, which
  // has none, by its field.
  for (const ControlLayout& c : WindowLayout()) {
    // A frame within a frame would be heard by the outer one's caption,
    // which names any unnamed control inside a group; frames keep theirs.
    if (c.kind == ControlKind::kFrame) {
      auto* frame = qobject_cast<QGroupBox*>(controls_[c.control]);
      frame->setAccessibleName(frame->title());
    }
    if (!c.field) continue;
    QWidget* holder = controls_.fields[int(*c.field)];
    if (auto* label = qobject_cast<QLabel*>(controls_[c.control])) label->setBuddy(holder);
    if (c.kind == ControlKind::kTextBox) {
      controls_[c.control]->setAccessibleName(QString::fromUtf16(LabelOf(*c.field)));
    }
  }
  qobject_cast<QLabel*>(controls_[Control::kPortsLabel])->setBuddy(controls_.ports);
  controls_.lamp->setAccessibleName(QString::fromUtf16(kLampName));
  controls_.lamp->setAccessibleDescription(QString::fromUtf16(kLampClosed));
}

void Form1::Wire() {
  // Tab enters an option group at its selected button, as in any dialog:
  // landing on another, Space would change the setting. The arrow keys
  // still move among them.
  for (const std::array<QRadioButton*, 3>* group : {&controls_.kinds, &controls_.sizes}) {
    for (QRadioButton* option : *group) {
      const auto by_tab = [option] {
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
      };
      by_tab();
      connect(option, &QRadioButton::toggled, option, by_tab);
    }
  }
  for (QRadioButton* kind : controls_.kinds) {
    connect(kind, &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) ApplyDeviceKind(controls_);
    });
  }
  for (QRadioButton* size : controls_.sizes) {
    connect(size, &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) ApplyMatrixSize(controls_);
    });
  }
  // An item of the effect list selected by program or picked by the operator,
  // the one already shown included; typing runs nothing.
  QComboBox* effect = controls_.List(Field::kMoveEffect);
  connect(effect, &QComboBox::currentIndexChanged, this, [this] { UpdateSpeedLabel(controls_); });
  connect(effect, &QComboBox::activated, this, [this] { UpdateSpeedLabel(controls_); });
  WirePorts();
  WireLink();
  actions_ = std::make_unique<Actions>(*this, controls_, link_, dialogs_, reply_timer_,
                                       [this] { return ReadPanelSettings().fields; });
}

void Form1::WirePorts() {
  connect(controls_.ports, &QComboBox::activated, this, [this](int index) {
    // Each entry carries its number: "COM10" would otherwise read as 0.
    ChoosePort(controls_.ports->itemData(index).toInt());
  });
  // Typing is no choice of port: once the edit ends, the list shows the
  // entry in use again, not a port that is not open.
  connect(controls_.ports->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    QComboBox* ports = controls_.ports;
    ports->setEditText(ports->itemText(ports->currentIndex()));
    ports->lineEdit()->setCursorPosition(0);
  });
  connect(controls_.exit, &QPushButton::clicked, this, &QWidget::close);
}

void Form1::ChoosePort(int number) {
  // The operator's choice ends any watch first: nothing may open behind it
  // while a device server is being asked.
  follow_.Stop();
  // A frame still on the line finishes there first, without holding up the
  // window: the port changes once it is out, and the commands given
  // meanwhile go to the port chosen, in their order. The last few
  // milliseconds of one are simply waited for.
  if (link_.IsOpen() &&
      qMax(link_.LineBusyMs(), LineTimeMs(link_.QueuedBytes())) > kLongestWaitForAChoiceMs) {
    waiting_port_ = number;
    actions_->HoldForPortChange(true);
    return;
  }
  ChangePort(number);
}

void Form1::ChangePort(int number) {
  waiting_port_.reset();
  if (stand_in_ && number == 1) {
    link_.OpenPortFor(*std::exchange(stand_in_, std::nullopt));
  } else {
    link_.OpenPort(number);
  }
  ShowStandIn();
  follow_.AfterOpening();
  actions_->HoldForPortChange(false);
}

void Form1::ShowStandIn() {
  // On Windows COM3 is COM3: only another name is worth a word.
  const QString entry = controls_.ports->currentText();
  // The device last tried: asking what the entry stands for now would look
  // at the system's port list again at every change of the lamp.
  const QString device = link_.DeviceName();
  controls_.ports->setToolTip(device.isEmpty() || device == entry
                                  ? QString()
                                  : Text(Message::kPortStandsFor, entry, Printable(device)));
}

bool Form1::UseDeviceServer(const QString& address) {
  const QString problem = IsNetworkAddress(address)
                              ? NetworkAddressProblem(address)
                              : QStringLiteral("rfc2217://HOST:PORT or tcp://HOST:PORT");
  if (!problem.isEmpty()) {
    dialogs_.ShowError(Text(Message::kServerAddressBad, Printable(problem)));
    return false;
  }
  Remember(kRecentServersKey, address, kRecentServers);
  stand_in_ = address;
  controls_.ports->setCurrentIndex(controls_.ports->findData(1));
  ChoosePort(1);
  return true;
}

void Form1::AskDeviceServer() {
  // The servers used before are offered first, the last one at the top.
  QStringList offered = QSettings().value(kRecentServersKey).toStringList();
  if (offered.isEmpty()) offered << QStringLiteral("rfc2217://");
  bool given = false;
  const QString address = QInputDialog::getItem(this, Text(Message::kServerMenuTitle),
                                                Text(Message::kServerAsk), offered, 0, true, &given)
                              .trimmed();
  if (given) UseDeviceServer(address);
}

void Form1::WireLink() {
  PortLamp* lamp = controls_.lamp;
  connect(&link_, &SerialLink::LampChanged, lamp, [this, lamp](Lamp colour) {
    const bool open = colour == Lamp::kRed;
    lamp->SetColour(open ? QColor(255, 0, 0) : QColor(0, 0, 0));
    lamp->setAccessibleDescription(QString::fromUtf16(open ? kLampOpen : kLampClosed));
    ShowStandIn();
    // The box that told of the loss, or that the port did not open, would
    // stand under a red lamp.
    if (open && (lost_box_up_ || port_box_up_)) dialogs_.CloseError();
  });
  connect(&link_, &SerialLink::OpenFailed, this, [this](const QString& text) {
    // Watched from now on, also while the box is up: an adapter plugged in
    // meanwhile is opened at once.
    follow_.AfterOpening();
    // A device server is named with what went wrong: the box's words speak
    // of a local port only.
    const QString device = link_.DeviceName();
    port_box_up_ = true;
    dialogs_.ShowError(IsNetworkAddress(device) ? ServerBoxText(link_) : text);
    port_box_up_ = false;
  });
  // A long frame may still be going out: the window stays usable, and the
  // cursor says when the line is free again.
  connect(&link_, &SerialLink::SendingChanged, this, [this](bool sending) {
    if (sending) return;
    unsetCursor();
    if (waiting_port_) ChangePort(*waiting_port_);
  });
  connect(&link_, &SerialLink::FinishingChanged, this, [](bool finishing) {
    if (finishing) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  });
  // One box for a loss, and none stacked on it: a port that comes back and
  // goes again while the box is up says nothing more. The watch has begun
  // already (FollowPort hears of the loss first), and the box says whether
  // the adapter is waited for.
  connect(&link_, &SerialLink::ConnectionLost, this, [this] {
    if (lost_box_up_) return;
    lost_box_up_ = true;
    dialogs_.ShowError(Text(IsNetworkAddress(link_.DeviceName()) ? Message::kServerLost
                            : follow_.watching()                 ? Message::kPortLostFollowed
                                                                 : Message::kPortLost));
    lost_box_up_ = false;
  });
}

namespace {

// The local file a drop carries, if it carries one.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void Form1::BuildMenu() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName(QStringLiteral("MenuBar"));
  QMenu* file = menu_bar_->addMenu(Text(Message::kFileMenu));
  file->setObjectName(QStringLiteral("FileMenu"));
  QAction* open = file->addAction(Text(Message::kHallOpen), this, &Form1::AskOpenHall);
  open->setObjectName(QStringLiteral("OpenHall"));
  open->setShortcut(QKeySequence::Open);
  recent_ = file->addMenu(Text(Message::kHallRecent));
  recent_->setObjectName(QStringLiteral("RecentHalls"));
  connect(recent_, &QMenu::aboutToShow, this, &Form1::ShowRecentHalls);
  file->addSeparator();
  QAction* server = file->addAction(Text(Message::kServerMenu), this, &Form1::AskDeviceServer);
  server->setObjectName(QStringLiteral("UseDeviceServer"));
  file->addSeparator();
  QAction* quit = file->addAction(Text(Message::kHallQuit), this, &QWidget::close);
  quit->setObjectName(QStringLiteral("Quit"));
  menu_bar_->adjustSize();
  menu_bar_->setFixedWidth(Pixels(kClientWidth));
}

void Form1::ShowRecentHalls() {
  recent_->clear();
  const QStringList recent = QSettings().value(kRecentKey).toStringList();
  for (const QString& path : recent) {
    QAction* entry = recent_->addAction(QDir::toNativeSeparators(path));
    connect(entry, &QAction::triggered, this, [this, path] { OpenHall(path); });
  }
  if (recent.isEmpty()) recent_->addAction(Text(Message::kHallRecentNone))->setEnabled(false);
}

void Form1::AskOpenHall() {
  const QString path = QFileDialog::getOpenFileName(this, Text(Message::kHallOpenTitle), QString(),
                                                    Text(Message::kHallFilter));
  if (!path.isEmpty()) OpenHall(path);
}

HallWindow* Form1::OpenHall(const QString& path) {
  if (hall_) {
    if (!hall_->MayClose()) return nullptr;
    hall_->close();
  }
  const QString absolute = QFileInfo(path).absoluteFilePath();
  Remember(kRecentKey, absolute, kRecentHalls);
  hall_ = new HallWindow(absolute, link_, dialogs_, this);
  connect(hall_, &HallWindow::SendingChanged, this, &Form1::SetHallSending);
  // A window closed while it sent; not one closed earlier and deleted late.
  connect(hall_, &QObject::destroyed, this, [this] {
    if (!hall_ || !hall_->sending()) SetHallSending(false);
  });
  hall_->show();
  return hall_;
}

void Form1::SetHallSending(bool sending) {
  for (const CommandSpec& entry : Commands()) {
    if (QPushButton* button = controls_.Button(entry.command)) button->setEnabled(!sending);
  }
  controls_.ports->setEnabled(!sending);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenHall(path);
}

PanelSettings Form1::ReadPanelSettings() const {
  PanelSettings settings;
  settings.port_number = controls_.ports->currentData().toInt();
  settings.device_kind = SelectedDeviceKind(controls_);
  CommandFields& fields = settings.fields;
  for (const FieldSpec& entry : Fields()) {
    const QWidget* control = controls_.fields[int(entry.field)];
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
      fields[entry.field] = list->currentText();
      // The code of the item picked, as it was put in the list.
      if (const std::optional<char> code = ShownCode(*list)) fields.SetCode(entry.field, *code);
    } else if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
      fields[entry.field] = PlainText(*box);
    }
  }
  fields[Field::kMatrixSize] = MatrixWord(SelectedMatrixSize(controls_));
  fields.SetCode(Field::kMatrixSize, kMatrixSizes[int(SelectedMatrixSize(controls_))].code);
  return settings;
}

void Form1::keyPressEvent(QKeyEvent* event) {
  // Enter presses the button that has the focus, as on Windows; a button
  // takes only Space by itself here.
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      button->isEnabled() && button->isVisible()) {
    button->animateClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // A hall being sent is asked about first, and stops after its frame.
  if (hall_ && !hall_->MayClose()) {
    event->ignore();
    return;
  }
  if (hall_) hall_->close();
  // An answer still awaited is dropped unchecked, and the port is free for
  // others; a port chosen while a frame was going out is not opened, nor
  // are the commands kept for it sent.
  follow_.Stop();
  reply_timer_.Disarm();
  waiting_port_.reset();
  actions_->DropHeld();
  link_.Release();
  event->accept();
}

}  // namespace ledcfg
