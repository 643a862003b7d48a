// SPDX-License-Identifier: MIT
#include <QTest>

#include "serial/port_names.h"

using namespace ledcfg;

class TestPortNames : public QObject {
  Q_OBJECT

 private slots:
  void UsbAdaptersComeFirstInNumericOrder() {
    const QStringList system = {"/dev/ttyS1",   "/dev/ttyUSB10", "/dev/ttyS0", "/dev/ttyACM0",
                                "/dev/ttyUSB2", "/dev/ttyS10",   "/dev/ttyS2"};
    const QStringList expected = {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0",
                                  "/dev/ttyS1",   "/dev/ttyS2",    "/dev/ttyS10"};
    QCOMPARE(OrderSerialPorts(system), expected);
  }

  // Names without a number, or with nothing but one, have their place too.
  void NamesOfAnyShapeAreOrdered() {
    const QStringList system = {"/dev/rfcomm", "/dev/4", "/dev/ttyUSB1", "/dev/ttyAMA0"};
    const QStringList expected = {"/dev/ttyUSB1", "/dev/4", "/dev/rfcomm", "/dev/ttyAMA0"};
    QCOMPARE(OrderSerialPorts(system), expected);
  }

  // ledcfg --port and ledcfg-cli --port: the list's names are its entries,
  // anything else is a device that port 1 stands for.
  void PortArguments_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("device");  // what port 1 stands for; "system" as the list has it
    QTest::newRow("COM1") << "COM1" << 1 << "system";
    QTest::newRow("COM8") << "COM8" << 8 << "system";
    QTest::newRow("lower case") << "com3" << 3 << "system";
    QTest::newRow("COM9 is a device") << "COM9" << 1 << "COM9";
    QTest::newRow("COM12 is a device") << "COM12" << 1 << "COM12";
    QTest::newRow("COM0 is a device") << "COM0" << 1 << "COM0";
    QTest::newRow("device path") << "/tmp/ledcfg-bus" << 1 << "/tmp/ledcfg-bus";
    QTest::newRow("Windows device name") << "\\\\.\\COM12" << 1 << "\\\\.\\COM12";
  }
  void PortArguments() {
    QFETCH(QString, argument);
    QFETCH(int, number);
    QFETCH(QString, device);
    // A system of the test's own: the machine's ports are never looked at.
    const auto system = [](int n) { return QStringLiteral("/dev/system-port-%1").arg(n); };
    const PortArgument port = ParsePortArgument(argument, system);
    QCOMPARE(port.number, number);
    QCOMPARE(port.resolver(number), device == u"system" ? system(number) : device);
    // The other entries keep their own ports.
    QCOMPARE(port.resolver(2), system(2));
  }

  // Numbers below 1 map to nothing, before any port is looked for.
  void NumbersBelowOneMapToNothing() {
    QVERIFY(SystemPortFor(0).isEmpty());
    QVERIFY(SystemPortFor(-1).isEmpty());
  }
};

QTEST_APPLESS_MAIN(TestPortNames)
#include "tst_port_names.moc"
