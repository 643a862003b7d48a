// SPDX-License-Identifier: MIT
#include "panel/hall_run.h"

#include "protocol/line.h"
#include "protocol/master_reply.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/network_port.h"

namespace ledcfg {
namespace {

// How often the wait for a frame looks whether it is on the line once its
// line time is over; the link's own signal may say so first.
constexpr int kWatchMs = 5;

}  // namespace

HallRun::HallRun(SerialLink& link, const HallPlan& plan, QObject* parent)
    : QObject(parent), link_(link), plan_(plan) {
  // Never shorter than asked, as send --file waits: a coarse timer may
  // end up to 5% early, and a device is given its whole gap.
  for (QTimer* timer : {&gap_, &answer_, &settle_}) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&settle_, &QTimer::timeout, this, &HallRun::Settled);
  watch_.setTimerType(Qt::PreciseTimer);
  connect(&gap_, &QTimer::timeout, this, &HallRun::Write);
  connect(&watch_, &QTimer::timeout, this, &HallRun::CheckSent);
  connect(&answer_, &QTimer::timeout, this, &HallRun::ReadAnswer);
  connect(&link_, &SerialLink::SendingChanged, this, [this](bool sending) {
    if (!sending && watch_.isActive()) CheckSent();
  });
  connect(&link_, &SerialLink::ConnectionLost, this, [this] { Fail(LossText()); });
}

void HallRun::Start() {
  Q_ASSERT(plan_.problems == 0);
  running_ = true;
  stopping_ = false;
  settling_ = false;
  entry_ = -1;
  last_entry_ = -1;
  number_ = 0;
  sent_ = 0;
  answers_ = 0;
  frames_.clear();
  left_ms_ = plan_.total_ms;
  Next();
}

void HallRun::Stop() {
  if (!running_) return;
  stopping_ = true;
  // Between two frames nothing is on the line: the hall ends here.
  if (gap_.isActive()) {
    gap_.stop();
    Done(false);
  }
}

void HallRun::Next() {
  do {
    ++entry_;
  } while (entry_ < plan_.entries.size() && !plan_.entries[entry_].command);
  if (entry_ >= plan_.entries.size()) {
    const std::optional<NetworkAddress> address = ParseNetworkAddress(link_.DeviceName());
    if (address && address->scheme->settle_ms > 0 && last_entry_ >= 0) {
      entry_ = last_entry_;
      settling_ = true;
      settle_.start(address->scheme->settle_ms);
      return;
    }
    Done(false);
    return;
  }
  if (stopping_) {
    Done(false);
    return;
  }
  // Each device takes its frame in before the next one comes.
  if (number_ > 0) {
    left_ms_ -= plan_.gap_ms;
    gap_.start(plan_.gap_ms);
    return;
  }
  Write();
}

void HallRun::Write() {
  if (stopping_) {
    Done(false);
    return;
  }
  const CheckedCommand& command = Current();
  last_entry_ = entry_;
  ++number_;
  emit CommandStarted(entry_, number_, left_ms_);
  left_ms_ -= TimeOnTheLineMs(command, plan_.reply_wait_ms);
  if (!link_.IsOpen()) {
    Fail(Text(Message::kPortNotOpen));
    return;
  }
  link_.ResetStep();
  if (!link_.WriteStep(command.built.frame)) {
    Fail(Text(Message::kPortNotOpen));
    return;
  }
  since_write_.start();
  watch_.start(kWatchMs);
  CheckSent();
}

void HallRun::CheckSent() {
  if (!running_ || !watch_.isActive()) return;
  if (!link_.AllSent()) {
    // Asleep for the rest of the frame's line time, then a look now and
    // then until the port's queue is empty too.
    watch_.start(int(qMax<qint64>(kWatchMs, link_.LineBusyMs())));
    return;
  }
  watch_.stop();
  // On the line means the far end has it: a server that closed the
  // connection meanwhile did not pass it on.
  if (!link_.StillOpen()) return;  // the loss is told by its own signal
  ++sent_;
  frames_ << Current().built.frame;
  if (!SpecOf(Current().command).awaits_reply) {
    emit CommandSent(entry_, {});
    Next();
    return;
  }
  // The master module's answer is due within its window from the write.
  answer_.start(int(qMax<qint64>(0, plan_.reply_wait_ms - since_write_.elapsed())));
}

void HallRun::ReadAnswer() {
  if (!running_) return;
  if (!link_.StillOpen()) return;
  const MasterReply reply = CheckMasterReply(link_.ReadReceived(), Current().built.frame);
  if (reply.outcome != MasterReply::Outcome::kChannel) {
    Fail(ReplyErrorText(reply.outcome));
    return;
  }
  ++answers_;
  QString answer = Text(Message::kHallAnswer, QString::number(reply.channel));
  if (reply.only_the_frame_sent) answer += QStringLiteral("（") + Text(Message::kHallEcho) + u'）';
  emit CommandSent(entry_, answer);
  Next();
}

void HallRun::Settled() {
  if (!running_) return;
  // A server that closed meanwhile did not pass the last frame on.
  if (link_.StillOpen()) {
    Done(false);
    return;
  }
  Fail(LossText());
}

QString HallRun::LossText() const {
  const QString lost =
      Text(IsNetworkAddress(link_.DeviceName()) ? Message::kServerLost : Message::kPortLost);
  // A device server's own words say more than that it went.
  const QString reason = link_.LossReason();
  return reason.isEmpty() ? lost : lost + QStringLiteral("（") + Printable(reason) + u'）';
}

void HallRun::Fail(const QString& reason) {
  if (!running_) return;
  gap_.stop();
  watch_.stop();
  answer_.stop();
  settle_.stop();
  // The last frame was delivered to the server, which did not keep it.
  if (settling_) {
    --sent_;
    frames_.removeLast();
  }
  emit CommandFailed(entry_, reason);
  Done(true);
}

void HallRun::Done(bool failed) {
  running_ = false;
  emit Finished(stopping_, failed);
}

}  // namespace ledcfg
