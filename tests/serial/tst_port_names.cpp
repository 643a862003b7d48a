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

  void NumbersOutsideTheSystemsPortsMapToNothing() {
    QVERIFY(SystemPortFor(0).isEmpty());
    QVERIFY(SystemPortFor(-1).isEmpty());
    QVERIFY(SystemPortFor(1000).isEmpty());
  }
};

QTEST_APPLESS_MAIN(TestPortNames)
#include "tst_port_names.moc"
