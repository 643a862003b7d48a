// SPDX-License-Identifier: MIT
// A thousand port switches between lines that are there, missing, or held by
// another program: open descriptors and memory stay flat.
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTest>

#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using namespace ledcfg;

namespace {

int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).count()) - 2; }

long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

}  // namespace

class TestPortChurn : public QObject {
  Q_OBJECT

 private slots:
  void ThousandSwitches() {
    testing::PtyPair a;
    testing::PtyPair b;
    testing::PtyPair held;
    QSerialPort other;
    other.setPortName(held.device());
    QVERIFY(other.open(QIODevice::ReadWrite));
    QtSerialPort port([&](int n) -> QString {
      switch (n) {
        case 1:
          return a.device();
        case 2:
          return b.device();
        case 3:
          return held.device();
        case 4:
          return ledcfg::testing::MissingDevice("port-3");
      }
      return {};
    });
    SerialLink link(port);
    int opened = 0;
    int failed = 0;
    QObject::connect(&link, &SerialLink::OpenFailed, [&failed] { ++failed; });

    auto churn = [&](int switches) {
      for (int i = 0; i < switches; ++i) {
        const int number = 1 + i % 5;
        link.OpenPort(number);
        QCOMPARE(link.IsOpen(), number <= 2);
        QCOMPARE(link.lamp(), number <= 2 ? Lamp::kRed : Lamp::kBlack);
        if (link.IsOpen()) {
          ++opened;
          QVERIFY(link.WriteStep("x"));
          QVERIFY(link.WaitUntilSent(1000));
        }
      }
    };
    churn(100);  // the first switches load what stays loaded
    const int descriptors = OpenDescriptors();
    const long resident = ResidentKb();
    churn(1000);
    qInfo("1100 switches: %d opened, %d failed; %d descriptors, %ld -> %ld KiB", opened, failed,
          descriptors, resident, ResidentKb());
    QCOMPARE(OpenDescriptors(), descriptors);
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(ResidentKb() - resident < 2048, "memory grew by 2 MiB or more");
#else
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows by design; its leak checker judges this build instead.
#endif
    QCOMPARE(failed, 1100 * 3 / 5);
  }
};

QTEST_GUILESS_MAIN(TestPortChurn)
#include "tst_port_churn.moc"
