// SPDX-License-Identifier: MIT
// The real window over real pseudo-terminals, with boxes answered by the test
// and the reply timer ticked by it.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "panel/dialogs.h"
#include "panel/form1.h"
#include "panel/port_lamp.h"
#include "panel/reply_timer.h"
#include "protocol/messages.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

namespace ledcfg::testing {

struct Shown {
  enum Kind { kError, kConfirm } kind;
  QString text;
  QString title;
  bool window_visible;  // whether the window was on the screen at that moment
};

class RecordingDialogs : public Dialogs {
 public:
  void ShowError(const QString& text) override {
    shown.push_back({Shown::kError, text, Text(Message::kErrorTitle), WindowVisible()});
    if (while_showing) while_showing();
  }
  void CloseError() override { ++closed; }
  bool Confirm(const QString& text, const QString& title) override {
    shown.push_back({Shown::kConfirm, text, title, WindowVisible()});
    if (while_asking) while_asking();
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  QStringList Errors() const {
    QStringList texts;
    for (const Shown& s : shown) {
      if (s.kind == Shown::kError) texts << s.text;
    }
    return texts;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;             // OK is true; with none left the box is cancelled
  std::function<void()> while_asking;   // what happens while a question is open
  std::function<void()> while_showing;  // what happens while an error box is open
  int closed = 0;                       // error boxes closed by the window itself
  QWidget* window = nullptr;

 private:
  bool WindowVisible() const { return window && window->isVisible(); }
};

class ManualReplyTimer : public ReplyTimer {
 public:
  void Arm(int interval_ms) override {
    armed_ = true;
    interval_ms_ = interval_ms;
    ++arm_count_;
  }
  void Disarm() override { armed_ = false; }
  bool IsArmed() const override { return armed_; }
  // The 500 ms are over.
  void Fire() {
    if (armed_) emit Tick();
  }
  int interval_ms() const { return interval_ms_; }
  int arm_count() const { return arm_count_; }

 private:
  bool armed_ = false;
  int interval_ms_ = 0;
  int arm_count_ = 0;
};

// Port 1 and 2 are lines; port 3 is a device that does not exist.
class PanelFixture {
 public:
  explicit PanelFixture(bool port1_present = true)
      : port_([this, port1_present](int n) -> QString {
          if (n == 1) return port1_present ? line1.device() : MissingDevice("port-1");
          if (n == 2) return line2.device();
          if (n == 3) return MissingDevice("port-3");
          return {};
        }),
        link(port_) {}

  // Creates the window, which runs start-up on `start_port`, and shows it.
  Form1& Start(bool show = true, int start_port = 1) {
    window = std::make_unique<Form1>(link, dialogs, timer, start_port);
    dialogs.window = window.get();
    if (show) {
      window->show();
      if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
    }
    return *window;
  }

  template <typename T>
  T* Get(const char* name) const {
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  QComboBox* List(const char* name) const { return Get<QComboBox>(name); }
  QString Shows(const char* list) const { return List(list)->currentText(); }
  QString Caption(const char* button) const { return Get<QAbstractButton>(button)->text(); }
  bool Visible(const char* name) const { return Get<QWidget>(name)->isVisibleTo(window.get()); }
  bool Enabled(const char* name) const { return Get<QWidget>(name)->isEnabled(); }

  void Click(const char* name) { QTest::mouseClick(Get<QWidget>(name), Qt::LeftButton); }

  // Picks an entry from the list's drop-down with the mouse, once the
  // drop-down is on the screen, and waits for it to go again.
  void Pick(const char* list_name, int index) {
    QComboBox* list = List(list_name);
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 5000)) qWarning("no drop-down");
    const QModelIndex entry = list->model()->index(index, 0);
    view->scrollTo(entry);
    const QRect item = view->visualRect(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    if (!QTest::qWaitFor([view] { return !view->isVisible(); }, 5000)) qWarning("drop-down stays");
  }
  void Pick(const char* list_name, const QString& text) {
    Pick(list_name, List(list_name)->findText(text));
  }

  // Types into the list's edit line, replacing what it showed.
  void Type(const char* list_name, const QString& text) {
    QLineEdit* edit = List(list_name)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeInto(edit, text);
  }
  void TypeText(const char* box_name, const QString& text) {
    auto* box = Get<QPlainTextEdit>(box_name);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeInto(box, text);
  }

  // Letters as key presses; Chinese as an input method commits it.
  static void TypeInto(QWidget* widget, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 0x80 && c.isPrint()) {
        QTest::keyClicks(widget, QString(c));
      } else if (c == u'\n') {
        QTest::keyClick(widget, Qt::Key_Return);
      } else {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QCoreApplication::sendEvent(widget->focusProxy() ? widget->focusProxy() : widget, &event);
      }
    }
  }

  QColor Lamp() const { return Get<PortLamp>("spDTR")->colour(); }

  // Everything the window sent on `line` since it was last read: bytes the
  // link writes now come after it, in order, so what comes before them is it.
  QByteArray SentOn(PtyPair& line) {
    const QByteArray marker = QByteArray::fromHex("01020304");
    if (!link.IsOpen() || !link.WriteStep(marker)) return line.Read(1, 0);
    QByteArray sent;
    QDeadlineTimer deadline(5000);
    while (!sent.endsWith(marker) && !deadline.hasExpired()) sent += line.Read(1, 100);
    sent.chop(marker.size());
    return sent;
  }
  bool NothingMoreOnLine1() { return SentOn(line1).isEmpty(); }

  PtyPair line1;
  PtyPair line2;
  RecordingDialogs dialogs;
  ManualReplyTimer timer;

 private:
  QtSerialPort port_;

 public:
  SerialLink link;
  std::unique_ptr<Form1> window;
};

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace ledcfg::testing
