// SPDX-License-Identifier: MIT
#include "panel/reply_timer.h"

namespace ledcfg {

QtReplyTimer::QtReplyTimer(QObject* parent) : ReplyTimer(parent) {
  timer_.setSingleShot(true);
  // A coarse timer may tick up to 5% early and miss an answer that comes in
  // just before the 500 ms are over.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ReplyTimer::Tick);
}

void QtReplyTimer::Arm(int interval_ms) {
  timer_.setInterval(interval_ms);
  timer_.start();
}

void QtReplyTimer::Disarm() { timer_.stop(); }

bool QtReplyTimer::IsArmed() const { return timer_.isActive(); }

}  // namespace ledcfg
