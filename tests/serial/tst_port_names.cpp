#include <QTest>

#include "serial/port_names.h"

using namespace ledcfg;

Q_DECLARE_METATYPE(QList<ledcfg::KernelTty>)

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

  // The kernel's serial ports to the list's numbers 1 to 8: USB adapters
  // first, 8250 slots only with a UART in them.
  void Numbering_data() {
    QTest::addColumn<QList<KernelTty>>("ttys");
    QTest::addColumn<QStringList>("with_uart");  // 8250 slots where a UART answers
    QTest::addColumn<QStringList>("numbered");   // port 1 first
    const QString usb = "/sys/bus/usb-serial/drivers/ftdi_sio";
    const QString acm = "/sys/bus/usb/drivers/cdc_acm";
    const QString uart = "/sys/bus/platform/drivers/serial8250";
    const QString pci = "/sys/bus/pci/drivers/serial";
    QTest::newRow("nothing") << QList<KernelTty>{} << QStringList{} << QStringList{};
    QTest::newRow("one adapter and four empty slots")
        << QList<KernelTty>{{"/dev/ttyS0", uart},
                            {"/dev/ttyS1", uart},
                            {"/dev/ttyS2", uart},
                            {"/dev/ttyS3", uart},
                            {"/dev/ttyUSB0", usb}}
        << QStringList{} << QStringList{"/dev/ttyUSB0"};
    QTest::newRow("a slot with a UART comes after the adapters")
        << QList<KernelTty>{{"/dev/ttyS0", uart},
                            {"/dev/ttyS1", uart},
                            {"/dev/ttyACM0", acm},
                            {"/dev/ttyUSB1", usb}}
        << QStringList{"/dev/ttyS1"} << QStringList{"/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS1"};
    QTest::newRow("PCI cards count without asking")
        << QList<KernelTty>{{"/dev/ttyS4", pci}, {"/dev/ttyS0", uart}} << QStringList{"/dev/ttyS0"}
        << QStringList{"/dev/ttyS0", "/dev/ttyS4"};
    QList<KernelTty> nine;
    QStringList nine_numbered;
    for (int i = 8; i >= 0; --i) nine.append({QStringLiteral("/dev/ttyUSB%1").arg(i), usb});
    for (int i = 0; i <= 8; ++i) nine_numbered << QStringLiteral("/dev/ttyUSB%1").arg(i);
    QTest::newRow("nine adapters, the list shows eight") << nine << QStringList{} << nine_numbered;
  }
  void Numbering() {
    QFETCH(QList<KernelTty>, ttys);
    QFETCH(QStringList, with_uart);
    QFETCH(QStringList, numbered);
    const QStringList ports = NumberedPorts(
        ttys, [&with_uart](const QString& device) { return with_uart.contains(device); });
    QCOMPARE(ports, numbered);
    // "COM8", the list's last entry, is the eighth of them.
    if (ports.size() >= 8) QCOMPARE(ports[7], QStringLiteral("/dev/ttyUSB7"));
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
