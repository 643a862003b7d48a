// SPDX-License-Identifier: MIT
// The far end of a pseudo-terminal read the way a real line drains: at most
// 960 bytes a second (9600 bit/s, ten bits a byte). A pseudo-terminal swallows
// a frame at once; this one keeps the rest waiting in the program's buffers,
// as a UART does. It reads on a thread of its own, so that a test may block in
// the program (closing the port, say) while the line goes on draining.
#pragma once

#include <QByteArray>
#include <QList>
#include <atomic>
#include <mutex>
#include <thread>

#include "protocol/line.h"

namespace ledcfg::testing {

using ledcfg::kLineBytesPerSecond;

class PacedFarEnd {
 public:
  // `fd` is a far end opened non-blocking, such as PtyPair::far_end().
  explicit PacedFarEnd(int fd, int bytes_per_second = kLineBytesPerSecond);
  ~PacedFarEnd();
  PacedFarEnd(const PacedFarEnd&) = delete;
  PacedFarEnd& operator=(const PacedFarEnd&) = delete;

  // Everything read so far.
  QByteArray Received() const;
  // When each byte came in, in ms on a steady clock: the gaps between frames.
  QList<qint64> ArrivalMs() const;
  // Runs the event loop until `count` bytes are in or `timeout_ms` is over.
  QByteArray WaitFor(qsizetype count, int timeout_ms);

 private:
  void Drain();

  const int fd_;
  const int bytes_per_second_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  QByteArray received_;
  QList<qint64> arrival_ms_;
  std::thread reader_;
};

}  // namespace ledcfg::testing
