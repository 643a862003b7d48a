// SPDX-License-Identifier: MIT
// How late the window's event loop answers: a 10 ms timer of its own, and
// the most it fired after its time while it ran.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace ledcfg::bench {

class Lateness {
 public:
  Lateness() {
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      worst_ms_ = std::max(worst_ms_, double(clock_.elapsed() - last_ - kTickMs));
      last_ = clock_.elapsed();
    });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    tick_.start(kTickMs);
  }
  void Stop() { tick_.stop(); }
  double worst_ms() const { return worst_ms_; }

 private:
  static constexpr int kTickMs = 10;
  QTimer tick_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  double worst_ms_ = 0;
};

}  // namespace ledcfg::bench
