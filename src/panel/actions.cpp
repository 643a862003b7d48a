// SPDX-License-Identifier: MIT
#include "panel/actions.h"

#include "protocol/master_reply.h"
#include "protocol/messages.h"
#include "serial/line_settings.h"

namespace ledcfg {
namespace {

// Frames that keep the line busy for longer than this show it on the cursor.
constexpr qint64 kLongFrameMs = 1000;

}  // namespace

Actions::Actions(QWidget& window, const Controls& controls, SerialLink& link, Dialogs& dialogs,
                 ReplyTimer& reply_timer, std::function<CommandFields()> read)
    : QObject(&window),
      window_(window),
      controls_(controls),
      link_(link),
      dialogs_(dialogs),
      reply_timer_(reply_timer),
      read_(std::move(read)) {
  for (const CommandSpec& entry : Commands()) {
    QPushButton* button = controls.Button(entry.command);
    if (!button) continue;  // a command of the command line only
    const Command command = entry.command;
    connect(button, &QPushButton::clicked, this, [this, command] { Run(command); });
  }
  connect(&reply_timer_, &ReplyTimer::Tick, this, &Actions::CheckReply);
}

QPushButton* Actions::ButtonOf(Command command) const { return controls_.Button(command); }

void Actions::HoldForPortChange(bool hold) {
  held_ = hold;
  if (hold) return;
  for (const Command command : std::exchange(kept_, {})) RunNow(command);
}

void Actions::DropHeld() {
  held_ = false;
  kept_.clear();
}

void Actions::Run(Command command) {
  if (held_) {
    kept_ << command;
    return;
  }
  RunNow(command);
}

void Actions::RunNow(Command command) {
  const CommandFields fields = read_();
  const CommandResult result = BuildCommand(command, fields);
  if (const auto* error = std::get_if<CommandError>(&result)) {
    dialogs_.ShowError(ErrorText(*error));
    return;
  }
  const BuiltCommand& built = std::get<BuiltCommand>(result);
  if (!link_.IsOpen()) {
    dialogs_.ShowError(Text(Message::kPortNotOpen));
    return;
  }
  link_.ResetStep();
  const CommandSpec& entry = SpecOf(command);
  if (AsksBeforeBroadcast(built, command) &&
      !dialogs_.Confirm(Text(entry.question), Text(entry.question_title))) {
    return;
  }
  // The port may have gone while a question was open.
  if (!link_.WriteStep(built.frame)) {
    dialogs_.ShowError(Text(Message::kPortNotOpen));
    return;
  }
  // Text commands report the address as shown and the byte count on their button.
  const QString report = SentReport(command, fields[Field::kTargetAddress], built.text_bytes);
  if (!report.isEmpty()) ButtonOf(command)->setText(report);
  if (LineTimeMs(built.frame.size()) > kLongFrameMs && link_.BytesToSend() > 0) {
    window_.setCursor(Qt::BusyCursor);
  }
  if (entry.awaits_reply) {
    awaited_frame_ = built.frame;
    reply_timer_.Arm(kReplyWaitMs);
  }
}

void Actions::CheckReply() {
  reply_timer_.Disarm();
  // The port lost while the answer was awaited has had its box: a second
  // one, over it, would blame the module for the cable.
  if (!link_.IsOpen()) return;
  // Bytes the driver took in before the tick belong to the reply, also when
  // their notice has not come through a busy event loop yet.
  const MasterReply reply = CheckMasterReply(link_.ReadReceived(), awaited_frame_);
  if (reply.outcome != MasterReply::Outcome::kChannel) {
    dialogs_.ShowError(ReplyErrorText(reply.outcome));
    return;
  }
  // A channel the list does not offer leaves the selection as it was, and
  // the operator is told which one the module has: the list would show
  // another as the module's.
  QComboBox* channels = controls_.List(Field::kChannel);
  const int item = channels->findText(QString::number(reply.channel));
  if (item < 0) {
    dialogs_.ShowError(Text(Message::kChannelNotListed, QString::number(reply.channel)));
    return;
  }
  channels->setCurrentIndex(item);
  // The same bytes as the frame sent: an adapter that echoes, with no
  // module behind it, gives them too. Said, not passed for a good read.
  if (reply.only_the_frame_sent) {
    dialogs_.ShowError(Text(Message::kEchoOnly, QString::number(reply.channel)));
  }
}

}  // namespace ledcfg
