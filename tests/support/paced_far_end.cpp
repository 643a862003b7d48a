// SPDX-License-Identifier: MIT
#include "support/paced_far_end.h"

#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>

namespace ledcfg::testing {
namespace {

// Reads a descriptor on a thread of its own, no faster than a given byte rate, and notes when each
// byte came. Drain() wakes about every 20 ms, reads what the rate allows and appends it under
// mutex_; the accessors return copies taken under the same lock.
constexpr auto kStep = std::chrono::milliseconds(20);

}  // namespace

// reader_ is the last member declared, so the lock and the lists exist before Drain() runs.
PacedFarEnd::PacedFarEnd(int fd, int bytes_per_second)
    : fd_(fd), bytes_per_second_(bytes_per_second), reader_([this] { Drain(); }) {}

PacedFarEnd::~PacedFarEnd() {
  stop_ = true;
  reader_.join();
}

QByteArray PacedFarEnd::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

QList<qint64> PacedFarEnd::ArrivalMs() const {
  std::lock_guard lock(mutex_);
  return arrival_ms_;
}

QByteArray PacedFarEnd::WaitFor(qsizetype count, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (Received().size() < count && !deadline.hasExpired()) {
    // Lets the program's own events on this thread go on, so it can write the bytes awaited.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Received();
}

void PacedFarEnd::Drain() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  qint64 taken = 0;
  char buffer[4096];
  while (!stop_) {
    std::this_thread::sleep_for(kStep);
    // What the line could have carried since the start, less what it did.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // At 960 bytes a second, 100 ms allow 96 bytes; with 76 taken, 20 may be read now.
    const qint64 allowed = qMin<qint64>(elapsed * bytes_per_second_ / 1000 - taken, sizeof buffer);
    if (allowed <= 0) continue;
    const ssize_t n = ::read(fd_, buffer, size_t(allowed));
    if (n > 0) {
      taken += n;
      std::lock_guard lock(mutex_);
      received_.append(buffer, n);
      const qint64 now =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
              .count();
      // One time for each byte keeps both lists the same length.
      for (ssize_t i = 0; i < n; ++i) arrival_ms_ << now;
    } else {
      // An idle line does not save up: a burst later still drains at line speed.
      taken = elapsed * bytes_per_second_ / 1000;
    }
  }
}

}  // namespace ledcfg::testing
