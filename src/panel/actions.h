// SPDX-License-Identifier: MIT
// The window's command buttons and what each sends, and the check of the master module's
// answer. Every action checks its fields and the port before anything reaches
// the line, so a refused command leaves no half-built frame behind.
#pragma once

#include <QList>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <utility>

#include "panel/controls.h"
#include "panel/dialogs.h"
#include "panel/reply_timer.h"
#include "protocol/commands.h"
#include "serial/serial_link.h"

namespace ledcfg {

class Actions : public QObject {
  Q_OBJECT

 public:
  // `read` gives the operator's values as the controls hold them now.
  Actions(QWidget& window, const Controls& controls, SerialLink& link, Dialogs& dialogs,
          ReplyTimer& reply_timer, std::function<CommandFields()> read);

  // The button that sends `command`.
  QPushButton* ButtonOf(Command command) const;

  // While a change of port waits for the frame on the line, the commands
  // given are kept, in their order, for the port chosen.
  void HoldForPortChange(bool hold);
  // The window closes: what was kept is not sent.
  void DropHeld();

 private:
  void Run(Command command);
  void RunNow(Command command);
  void CheckReply();

  QWidget& window_;
  const Controls& controls_;
  SerialLink& link_;
  Dialogs& dialogs_;
  ReplyTimer& reply_timer_;
  std::function<CommandFields()> read_;
  // The master command whose answer the timer waits for: an adapter that
  // echoes gives it back before the answer.
  QByteArray awaited_frame_;
  bool held_ = false;
  QList<Command> kept_;
};

}  // namespace ledcfg
