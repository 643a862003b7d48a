// The nine buttons and what each sends, and the check of the master module's
// answer. Every action checks its fields and the port before anything reaches
// the line, so a refused command leaves no half-built frame behind.
#include <QComboBox>
#include <QPushButton>
#include <array>
#include <variant>

#include "panel/form1.h"
#include "protocol/master_reply.h"
#include "serial/line_settings.h"

namespace ledcfg {

struct ActionSpec {
  const char* button;
  Command command;
  bool awaits_reply = false;
};

namespace {

// Frames that keep the line busy for longer than this show it on the cursor.
constexpr qint64 kLongFrameMs = 1000;

// clang-format off
constexpr std::array<ActionSpec, 9> kActions = {{
  {"Command1", Command::kBasicSettings},
  {"Command4", Command::kExtendedSettings},
  {"Command2", Command::kWindowName},
  {"Command6", Command::kInitialContent},
  {"Command7", Command::kDisplayUpdate},
  {"Command5", Command::kChannel},
  {"Cmd_vol",  Command::kVolume},
  {"Command8", Command::kMasterRead,  true},
  {"Command9", Command::kMasterWrite, true},
}};
// clang-format on

}  // namespace

void Form1::WireActions() {
  for (const ActionSpec& action : kActions) {
    connect(Control<QPushButton>(action.button), &QPushButton::clicked, this,
            [this, &action] { RunAction(action); });
  }
}

void Form1::RunAction(const ActionSpec& action) {
  const PanelSettings settings = ReadPanelSettings();
  const CommandResult result = BuildCommand(action.command, settings.fields);
  if (const auto* error = std::get_if<CommandError>(&result)) {
    dialogs_.ShowError(ErrorText(*error));
    return;
  }
  const BuiltCommand& built = std::get<BuiltCommand>(result);
  if (!link_.IsOpen()) {
    dialogs_.ShowError(PortNotOpenText());
    return;
  }
  link_.ResetStep();
  if (AsksBeforeBroadcast(built, action.command)) {
    const BroadcastQuestion question = BroadcastQuestionOf(action.command);
    if (!dialogs_.Confirm(question.text, question.title)) return;
  }
  // The port may have gone while a question was open.
  if (!link_.WriteStep(built.frame)) {
    dialogs_.ShowError(PortNotOpenText());
    return;
  }
  // Text commands report the address as shown and the byte count on their button.
  const QString report =
      SentReport(action.command, settings.fields.target_address, built.text_bytes);
  if (!report.isEmpty()) Control<QPushButton>(action.button)->setText(report);
  if (LineTimeMs(built.frame.size()) > kLongFrameMs && link_.BytesToSend() > 0) {
    setCursor(Qt::BusyCursor);
  }
  if (action.awaits_reply) reply_timer_.Arm(kReplyWaitMs);
}

void Form1::CheckReply() {
  reply_timer_.Disarm();
  // With no port open nothing can have come back: that is no reply.
  const MasterReply reply = CheckMasterReply(link_.ReadAvailable());
  if (reply.outcome != MasterReply::Outcome::kChannel) {
    dialogs_.ShowError(ReplyErrorText(reply.outcome));
    return;
  }
  // A channel the list does not offer leaves the selection as it was.
  auto* channels = Control<QComboBox>("Combo12");
  if (reply.channel < channels->count()) channels->setCurrentIndex(reply.channel);
}

}  // namespace ledcfg
