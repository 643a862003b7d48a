// SPDX-License-Identifier: MIT
// How long the window leaves the operator waiting when another port is
// chosen while a 1,500-character text is on the line (about 1.6 s of it at
// 9600 bit/s, the far end draining at the line's own pace): the time the
// choice takes to return, and the latest that a 10 ms timer of the window's
// event loop fires until the new port is open, over several tries.
//   answer_during_switch [tries]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "lateness.h"
#include "panel/form1.h"
#include "panel/reply_timer.h"
#include "quiet_dialogs.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/paced_far_end.h"
#include "support/pty_pair.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int tries = argc > 1 ? std::atoi(argv[1]) : 5;
  ledcfg::testing::PtyPair lines[2];
  ledcfg::QtSerialPort port([&lines](int n) { return lines[(n - 1) % 2].device(); });
  ledcfg::SerialLink link(port);
  ledcfg::bench::QuietDialogs dialogs;
  ledcfg::QtReplyTimer timer;
  ledcfg::Form1 window(link, dialogs, timer);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  auto* ports = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
  auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"));
  auto* send = window.findChild<QPushButton*>(QStringLiteral("Command6"));
  text->setPlainText(QString(1500, QLatin1Char('t')));
  double worst_return_ms = 0;
  double worst_late_ms = 0;
  for (int i = 0; i < tries; ++i) {
    const int from = i % 2;
    ledcfg::testing::PacedFarEnd far_end(lines[from].far_end());
    QTest::mouseClick(send, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    ports->setCurrentIndex(1 - from);
    emit ports->activated(1 - from);
    worst_return_ms = std::max(worst_return_ms, clock.nsecsElapsed() / 1e6);
    // The event loop's answer until the new port is open.
    ledcfg::bench::Lateness lateness;
    lateness.Start();
    while (link.DeviceName() != lines[1 - from].device() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    lateness.Stop();
    worst_late_ms = std::max(worst_late_ms, lateness.worst_ms());
    if (link.DeviceName() != lines[1 - from].device()) {
      std::fprintf(stderr, "try %d: the port did not change\n", i);
      return 1;
    }
  }
  std::printf("tries=%d\nworst_return_ms=%.1f\nworst_late_ms=%.1f\n", tries, worst_return_ms,
              worst_late_ms);
  return 0;
}
