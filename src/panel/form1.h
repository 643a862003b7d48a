// SPDX-License-Identifier: MIT
// The tool's one window. It is built from the layout table, runs start-up as
// it is created, and hands each button to its action; the frames themselves
// come from the protocol and go out through the serial link.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "panel/actions.h"
#include "panel/controls.h"
#include "panel/dialogs.h"
#include "panel/follow_port.h"
#include "panel/hall_window.h"
#include "panel/mode_rules.h"
#include "panel/reply_timer.h"
#include "protocol/vocabulary.h"
#include "serial/serial_link.h"

namespace ledcfg {

// Every value the operator has chosen, read from the controls as they stand.
struct PanelSettings {
  int port_number = 1;
  DeviceKind device_kind = DeviceKind::kWindowScreen;
  CommandFields fields;
};

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Start-up opens the port list's entry `start_port` (1 to 8).
  Form1(SerialLink& link, Dialogs& dialogs, ReplyTimer& reply_timer, int start_port = 1,
        QWidget* parent = nullptr);

  ~Form1() override;

  PanelSettings ReadPanelSettings() const;

  // A hall's file in the hall window, which takes the place of one open
  // before (asked first while that one sends); nothing when it stays.
  HallWindow* OpenHall(const QString& path);
  HallWindow* hall() const { return hall_; }
  // COM1 stands for the device server at `address` from now on, and is
  // opened; false, said in a box, for an address that is none.
  bool UseDeviceServer(const QString& address);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Build();  // the controls of the layout table (form1.cpp)
  // The menu bar above the designed form.
  void BuildMenu();
  void ShowRecentHalls();
  void AskOpenHall();
  void AskDeviceServer();
  // While a hall is sent, the window's own commands and port wait.
  void SetHallSending(bool sending);
  // On a screen smaller than the window at its scale, the designed form
  // scrolls within a window that fits, and follows the focus.
  void FitToScreen();
  void NameForScreenReaders();
  void Wire();       // the rules, the port list, the lamp and the exit (form1.cpp)
  void WirePorts();  // the port list and what follows a choice of port
  // The operator's choice of port `number`: opened at once, or once the
  // frame on the line is out.
  void ChoosePort(int number);
  void ChangePort(int number);
  // The port list's tip: the device COM1 stands for, where it is not the
  // system's port 1.
  void ShowStandIn();
  void WireLink();  // the lamp, the boxes of the port and the cursor

  SerialLink& link_;
  Dialogs& dialogs_;
  QMenuBar* menu_bar_ = nullptr;
  QMenu* recent_ = nullptr;
  QWidget* canvas_ = nullptr;  // the designed form, below the menu bar
  QPointer<HallWindow> hall_;
  ReplyTimer& reply_timer_;
  Controls controls_;                 // found where the window is built (controls.h)
  std::unique_ptr<Actions> actions_;  // the buttons' commands (actions.h)
  FollowPort follow_;                 // a port that comes back (follow_port.h)
  // A port chosen while a frame was still on the line: opened once the
  // frame is out, the window answering meanwhile.
  std::optional<int> waiting_port_;
  // A device server chosen for COM1, until COM1 is opened for it.
  std::optional<QString> stand_in_;
  bool lost_box_up_ = false;
  bool port_box_up_ = false;  // the box of a port that did not open
};

}  // namespace ledcfg
