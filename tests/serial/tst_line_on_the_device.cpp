// SPDX-License-Identifier: MIT
// The line settings as the device gets them: a pseudo-terminal ignores most
// of them, a UART does not. 9600 bit/s both ways, 8 data bits, no parity, one stop
// bit, no flow control of any kind, and raw: every byte passes unchanged.
#include <QSignalSpy>
#include <QTest>

#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "serial/serial_port_system.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::PtyPair;

namespace {

void CheckLine(const termios& t) {
  QCOMPARE(cfgetispeed(&t), speed_t(B9600));
  QCOMPARE(cfgetospeed(&t), speed_t(B9600));
  QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
  QCOMPARE(t.c_cflag & PARENB, tcflag_t(0));
  QCOMPARE(t.c_cflag & CSTOPB, tcflag_t(0));
  QCOMPARE(t.c_cflag & CRTSCTS, tcflag_t(0));
  QCOMPARE(t.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0));
  QCOMPARE(t.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), tcflag_t(0));
  QCOMPARE(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | INPCK), tcflag_t(0));
  // Without OPOST no output flag (ONLCR, say) takes effect.
  QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
}

// A pseudo-terminal always reads back 8 data bits and no parity, whatever was
// set: so those two are also read from the port as the program set them.
void CheckPort(const QtSerialPort& service) {
  const auto* port = service.findChild<QSerialPort*>();
  QVERIFY(port);
  QVERIFY(port->isOpen());
  QCOMPARE(port->baudRate(), 9600);
  QCOMPARE(port->dataBits(), QSerialPort::Data8);
  QCOMPARE(port->parity(), QSerialPort::NoParity);
  QCOMPARE(port->stopBits(), QSerialPort::OneStop);
  QCOMPARE(port->flowControl(), QSerialPort::NoFlowControl);
}

}  // namespace

class TestLineOnTheDevice : public QObject {
  Q_OBJECT

 private slots:
  void OpenedAndSwitchedAt9600N81() {
    PtyPair line1;
    PtyPair line2;
    // The far end's terminals start otherwise, so that the test sees a change.
    for (PtyPair* line : {&line1, &line2}) {
      const termios before = line->LineSettings();
      QVERIFY(cfgetospeed(&before) != B9600);
    }
    QtSerialPort port([&](int n) { return n == 1 ? line1.device() : line2.device(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());
    CheckLine(line1.LineSettings());
    CheckPort(port);
    link.OpenPort(2);
    QVERIFY(link.IsOpen());
    CheckLine(line2.LineSettings());
    CheckPort(port);
  }

  // The driver's queue is asked on every check of whether a frame is out: a
  // device that went away must not read as an empty queue for ever.
  void TheQueueOfAGoneDeviceIsUnknown() {
    PtyPair line;
    QtSerialPort port([&](int) { return line.device(); });
    SerialLink link(port);
    link.OpenPort(1);
    const auto* device = port.findChild<QSerialPort*>();
    QVERIFY(device && device->isOpen());
    QCOMPARE(system::DriverQueue(*device), std::optional<qint64>(0));
    line.CloseFarEnd();
    QCOMPARE(system::DriverQueue(*device), std::nullopt);
    QSignalSpy lost(&link, &SerialLink::ConnectionLost);
    QCOMPARE(port.BytesToSend(), 0);
    QVERIFY(lost.wait());
    QVERIFY(!link.IsOpen());
  }

  // An open port keeps its device: another port or device is chosen only
  // once it is closed.
  void NothingElseIsChosenWhileOpen() {
    PtyPair line;
    PtyPair other;
    QtSerialPort port([&](int n) { return n == 1 ? line.device() : other.device(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QVERIFY(!port.SelectPort(2));
    QVERIFY(!port.SelectDevice(other.device()));
    QCOMPARE(port.ChosenDevice(), line.device());
    port.Close();
    QVERIFY(port.SelectPort(2));
    QCOMPARE(port.ChosenDevice(), other.device());
  }

  // Other settings are set as given, each of them.
  void OtherSettingsAsGiven() {
    PtyPair line;
    QtSerialPort port([&](int) { return line.device(); });
    QVERIFY(port.ApplySettings(u"19200,e,7,2"));
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    const auto* device = port.findChild<QSerialPort*>();
    QCOMPARE(device->baudRate(), 19200);
    QCOMPARE(device->parity(), QSerialPort::EvenParity);
    QCOMPARE(device->dataBits(), QSerialPort::Data7);
    QCOMPARE(device->stopBits(), QSerialPort::TwoStop);
  }

  // Settings that do not read are refused, and the port keeps its own.
  void SettingsThatDoNotReadAreRefused() {
    PtyPair line;
    QtSerialPort port([&](int) { return line.device(); });
    QVERIFY(!port.ApplySettings(u"9600,x,8,1"));
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    CheckPort(port);
  }

  // A device that hung up has sent nothing more: the wait for the last
  // frame to leave it says so, though the driver's queue reads empty.
  void AGoneDeviceIsNotTakenForSent() {
    PtyPair line;
    QtSerialPort port([&](int) { return line.device(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QVERIFY(port.Write(QByteArray(64, 'x')));
    QVERIFY(port.WaitForSent(1000));
    line.CloseFarEnd();
    QVERIFY(!port.WaitForSent(1000));
  }
};

QTEST_GUILESS_MAIN(TestLineOnTheDevice)
#include "tst_line_on_the_device.moc"
