// SPDX-License-Identifier: MIT
// How late the window's event loop answers while a long hall is sent from
// its hall window: twenty 300-character texts, about 7 s at 9600 bit/s, the
// far end draining at the line's own pace. The latest that a 10 ms timer of
// the window fires, from the click on 开始发送 until the hall is over.
//   answer_during_hall
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("hall.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  for (int address = 1; address <= 20; ++address) {
    file.write(QStringLiteral("display --address %1 --text %2\n")
                   .arg(address)
                   .arg(QString(300, QLatin1Char('t')))
                   .toUtf8());
  }
  file.close();
  ledcfg::testing::PtyPair line;
  ledcfg::QtSerialPort port([&line](int) { return line.device(); });
  ledcfg::SerialLink link(port);
  ledcfg::bench::QuietDialogs dialogs;
  ledcfg::QtReplyTimer timer;
  ledcfg::Form1 window(link, dialogs, timer);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  ledcfg::testing::PacedFarEnd far_end(line.far_end());
  ledcfg::HallWindow* hall = window.OpenHall(path);
  if (!hall) return 1;
  QElapsedTimer clock;
  clock.start();
  ledcfg::bench::Lateness lateness;
  lateness.Start();
  QTest::mouseClick(hall->findChild<QPushButton*>(QStringLiteral("HallSend")), Qt::LeftButton);
  while (hall->sending() && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  lateness.Stop();
  if (hall->sending()) {
    std::fprintf(stderr, "the hall did not end\n");
    return 1;
  }
  std::printf("hall_ms=%lld\nworst_late_ms=%.1f\n", static_cast<long long>(clock.elapsed()),
              lateness.worst_ms());
  return 0;
}
