// SPDX-License-Identifier: MIT
// Time from a click on Command5 to the last byte of its frame readable at the
// far end of a pseudo-terminal, over many clicks: median and 99th percentile.
// The far end is read by a thread of its own, which stamps the moment the
// last byte arrives, while the window's event loop runs as it does for a user.
//   click_to_line [clicks]
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "panel/form1.h"
#include "panel/reply_timer.h"
#include "quiet_dialogs.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts bytes arriving at the far end and stamps the latest arrival.
class FarEnd {
 public:
  explicit FarEnd(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~FarEnd() {
    stop_ = true;
    thread_.join();
  }
  long bytes() const { return bytes_.load(); }
  Clock::time_point last() const { return Clock::time_point(Clock::duration(last_.load())); }

 private:
  void Run() {
    char buffer[256];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) continue;
      last_ = Clock::now().time_since_epoch().count();
      bytes_ += n;
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<long> bytes_{0};
  std::atomic<Clock::rep> last_{0};
  std::thread thread_;
};

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 1000;
  ledcfg::testing::PtyPair line;
  ledcfg::QtSerialPort port([&line](int) { return line.device(); });
  ledcfg::SerialLink link(port);
  ledcfg::bench::QuietDialogs dialogs;
  ledcfg::QtReplyTimer timer;
  ledcfg::Form1 window(link, dialogs, timer);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  auto* button = window.findChild<QPushButton*>(QStringLiteral("Command5"));
  FarEnd far_end(line.far_end());

  std::vector<double> micros;
  micros.reserve(clicks);
  for (int i = 0; i < clicks; ++i) {
    const long expected = far_end.bytes() + 7;
    const Clock::time_point clicked = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    const Clock::time_point deadline = clicked + std::chrono::seconds(2);
    while (far_end.bytes() < expected && Clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (far_end.bytes() != expected) {
      std::fprintf(stderr, "click %d: the frame did not arrive whole\n", i);
      return 1;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(far_end.last() - clicked).count());
  }
  std::sort(micros.begin(), micros.end());
  std::printf("clicks=%d\nmedian_us=%.1f\np99_us=%.1f\nmax_us=%.1f\n", clicks,
              micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back());
  return 0;
}
