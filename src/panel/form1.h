// The tool's one window. It is built from the layout table, runs start-up as
// it is created, and maps each button to its command; the frames themselves
// come from the protocol and go out through the serial link.
#pragma once

#include <QWidget>

#include "panel/dialogs.h"
#include "panel/mode_rules.h"
#include "panel/reply_timer.h"
#include "protocol/command.h"
#include "serial/serial_link.h"

namespace ledcfg {

// Every value the operator has chosen, read from the controls as they stand.
struct PanelSettings {
  int port_number = 1;
  DeviceKind device_kind = DeviceKind::kWindowScreen;
  CommandFields fields;
};

struct ActionSpec;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Start-up opens the port list's entry `start_port` (1 to 8).
  Form1(SerialLink& link, Dialogs& dialogs, ReplyTimer& reply_timer, int start_port = 1,
        QWidget* parent = nullptr);

  PanelSettings ReadPanelSettings() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void Wire();
  void WireActions();
  void StartUp();
  void RunAction(const ActionSpec& action);
  void CheckReply();

  template <typename T>
  T* Control(const char* name) const {
    T* control = findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(control);
    return control;
  }

  SerialLink& link_;
  Dialogs& dialogs_;
  ReplyTimer& reply_timer_;
  const int start_port_;
};

}  // namespace ledcfg
