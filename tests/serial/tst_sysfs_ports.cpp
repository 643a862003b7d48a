// SPDX-License-Identifier: MIT
// The serial ports as Linux lists them, read from sysfs trees laid out as
// kernels before and after 6.5 lay them out: USB adapters, an ACM modem, a
// real 8250 UART, the 8250 driver's empty slots and a UART of another
// driver. Nothing under /dev is ever opened to find out.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "serial/device_events.h"
#include "serial/lock_file.h"
#include "serial/port_names.h"
#include "serial/port_watch.h"
#include "serial/sysfs_ports.h"
#include "support/pty_pair.h"

using namespace ledcfg;

namespace {

enum class Kernel { kBefore65, kFrom65 };

// A sysfs tree of the test's own, with its dev and lock folders.
class Tree {
 public:
  explicit Tree(Kernel kernel) : kernel_(kernel) {}

  SysfsRoot Root() const {
    SysfsRoot root;
    root.sys = dir_.filePath("sys");
    root.dev = dir_.filePath("dev");
    root.locks = {dir_.filePath("run/lock")};
    return root;
  }
  QString base() const { return dir_.path(); }

  // A usb-serial adapter: the port device under the interface, the USB
  // device above it with its ids and strings.
  void UsbSerial(const char* name, const char* driver, const char* vid, const char* pid,
                 const char* product, const char* maker, const char* serial, int bus_port) {
    const QString usb = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(bus_port);
    Attributes(usb, vid, pid, product, maker, serial);
    const QString port = usb + QStringLiteral("/1-%1:1.0/").arg(bus_port) + name;
    Driver(port, QStringLiteral("bus/usb-serial/drivers/") + driver);
    Tty(port, name);
  }

  // A CDC ACM device: the tty hangs off the interface itself.
  void Acm(const char* name, const char* vid, const char* pid, const char* product, int bus_port) {
    const QString usb = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(bus_port);
    Attributes(usb, vid, pid, product, "", "");
    const QString interface = usb + QStringLiteral("/1-%1:1.0").arg(bus_port);
    Driver(interface, "bus/usb/drivers/cdc_acm");
    Tty(interface, name);
  }

  // A port of the kernel's serial core: type 0 is a slot with no UART.
  void SerialCore(const char* name, const char* controller, const char* driver, int type,
                  int line) {
    QString device = QStringLiteral("devices/platform/") + controller;
    Driver(device, QStringLiteral("bus/platform/drivers/") + driver);
    if (kernel_ == Kernel::kFrom65) {
      // 6.5 put a port device of the serial-base bus between the two.
      device += QStringLiteral("/%1:0/%1:0.%2").arg(QLatin1String(controller)).arg(line);
      Driver(device, "bus/serial-base/drivers/port");
    }
    const QString tty = Tty(device, name);
    Write(tty + "/type", QByteArray::number(type));
  }

  // A console or a virtual terminal: no device behind it.
  void Virtual(const char* name) {
    const QString tty = QStringLiteral("devices/virtual/tty/") + name;
    Mkdir(tty);
    Link(QStringLiteral("../../") + tty, QStringLiteral("class/tty/") + name);
  }

  void Lock(const char* name, qint64 pid) {
    QDir().mkpath(dir_.filePath("run/lock"));
    QFile lock(dir_.filePath(QStringLiteral("run/lock/LCK..") + name));
    lock.open(QIODevice::WriteOnly);
    lock.write(QByteArray::number(pid).rightJustified(10) + "\n");
  }

 private:
  QString Sys(const QString& path) const { return dir_.filePath("sys/" + path); }
  void Mkdir(const QString& path) { QDir().mkpath(Sys(path)); }
  void Write(const QString& path, const QByteArray& text) {
    QFile file(Sys(path));
    file.open(QIODevice::WriteOnly);
    file.write(text + "\n");
  }
  // A symbolic link at `at` to `target`, relative to `at`'s folder as sysfs has them.
  void Link(const QString& target, const QString& at) {
    if (QFileInfo(Sys(at)).isSymLink()) return;  // a controller's, made with its first port
    QDir().mkpath(QFileInfo(Sys(at)).path());
    QVERIFY(::symlink(target.toLocal8Bit().constData(), Sys(at).toLocal8Bit().constData()) == 0);
  }
  QString Up(const QString& from) const { return QString("../").repeated(from.count('/') + 1); }
  void Driver(const QString& device, const QString& driver) {
    Mkdir(device);
    Mkdir(driver);
    Link(Up(device) + driver, device + "/driver");
  }
  void Attributes(const QString& usb, const char* vid, const char* pid, const char* product,
                  const char* maker, const char* serial) {
    Mkdir(usb);
    Write(usb + "/idVendor", vid);
    Write(usb + "/idProduct", pid);
    if (*product) Write(usb + "/product", product);
    if (*maker) Write(usb + "/manufacturer", maker);
    if (*serial) Write(usb + "/serial", serial);
  }
  QString Tty(const QString& device, const char* name) {
    const QString tty = device + QStringLiteral("/tty/") + name;
    Mkdir(tty);
    // Its device node, as udev makes it; never opened here.
    QDir().mkpath(dir_.filePath("dev"));
    QFile(dir_.filePath(QStringLiteral("dev/") + name)).open(QIODevice::WriteOnly);
    Link("../../../" + QFileInfo(device).fileName(), tty + "/device");
    Link(QStringLiteral("../../") + tty, QStringLiteral("class/tty/") + name);
    return tty;
  }

  Kernel kernel_;
  QTemporaryDir dir_;
};

// A laptop of today: two adapters, a modem, the 8250 driver's four slots of
// which one has a UART, a platform UART of another driver, and consoles.
void Laptop(Tree& tree) {
  tree.Virtual("tty0");
  tree.Virtual("console");
  tree.UsbSerial("ttyUSB1", "pl2303", "067b", "2303", "USB-Serial Controller", "Prolific", "", 3);
  tree.UsbSerial("ttyUSB0", "ch341-uart", "1a86", "7523", "USB2.0-Serial", "QinHeng", "", 2);
  tree.Acm("ttyACM0", "2341", "0043", "Arduino Uno", 4);
  for (int line = 0; line < 4; ++line) {
    const QByteArray name = "ttyS" + QByteArray::number(line);
    tree.SerialCore(name.constData(), "serial8250", "serial8250", line == 1 ? 4 : 0, line);
  }
  tree.SerialCore("ttyAMA0", "9000000.pl011", "uart-pl011", 96, 0);
}

// What ledcfg-cli ports lists over `tree`, a line a port; nothing when it
// fails or does not end.
QStringList PortsListed(const Tree& tree) {
  QProcess cli;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LEDCFG_SYSFS_ROOT", tree.base());
  cli.setProcessEnvironment(environment);
  cli.start(QStringLiteral(LEDCFG_CLI), {"ports"});
  if (!cli.waitForFinished(10000) || cli.exitCode() != 0) return {};
  return QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

Q_DECLARE_METATYPE(Kernel)

class TestSysfsPorts : public QObject {
  Q_OBJECT

 private slots:
  void EveryLayout_data() {
    QTest::addColumn<Kernel>("kernel");
    QTest::newRow("before 6.5") << Kernel::kBefore65;
    QTest::newRow("6.5 and later") << Kernel::kFrom65;
  }

  // The empty slots are no ports; the rest in the window's order, USB first.
  void EveryLayout() {
    QFETCH(Kernel, kernel);
    Tree tree(kernel);
    Laptop(tree);
    const QList<PortInfo> ports = ReadSysfsPorts(tree.Root());
    QStringList devices;
    for (const PortInfo& port : ports) devices << QFileInfo(port.device).fileName();
    QCOMPARE(devices, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyAMA0", "ttyS1"}));
    for (qsizetype i = 0; i < ports.size(); ++i) QCOMPARE(ports[i].number, i + 1);
    QCOMPARE(ports[0].device, tree.Root().dev + "/ttyUSB0");
  }

  // What tells the adapters apart: a CH340 and a PL2303 by their ids.
  void WhatTheSystemKnows() {
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    tree.UsbSerial("ttyUSB2", "ftdi_sio", "0403", "6001", "FT232R USB UART", "FTDI", "A10K4ZQ3", 5);
    const QList<PortInfo> ports = ReadSysfsPorts(tree.Root());
    const PortInfo& ch340 = ports[0];
    QCOMPARE(ch340.vendor_id, QStringLiteral("1a86"));
    QCOMPARE(ch340.product_id, QStringLiteral("7523"));
    QCOMPARE(ch340.description, QStringLiteral("USB2.0-Serial"));
    QCOMPARE(ch340.manufacturer, QStringLiteral("QinHeng"));
    QCOMPARE(ch340.driver, QStringLiteral("ch341-uart"));
    QCOMPARE(ports[1].driver, QStringLiteral("pl2303"));
    const PortInfo& ftdi = ports[2];
    QCOMPARE(ftdi.serial_number, QStringLiteral("A10K4ZQ3"));
    QCOMPARE(ftdi.vendor_id + ":" + ftdi.product_id, QStringLiteral("0403:6001"));
    const PortInfo& acm = ports[3];
    QCOMPARE(acm.driver, QStringLiteral("cdc_acm"));
    QCOMPARE(acm.description, QStringLiteral("Arduino Uno"));
    const PortInfo& uart = ports.last();
    QCOMPARE(QFileInfo(uart.device).fileName(), QStringLiteral("ttyS1"));
    QCOMPARE(uart.description, QStringLiteral("16550A UART"));
    QVERIFY(uart.vendor_id.isEmpty());
  }

  // What an adapter says of itself is shown, never obeyed: escape
  // sequences (clear the screen, set the title, OSC 52 to the clipboard)
  // and a right-to-left override come out as escapes.
  void AnAdaptersWordsAreShownNotObeyed() {
    Tree tree(Kernel::kFrom65);
    tree.UsbSerial("ttyUSB0", "ch341-uart", "1a86", "7523", "Serial\x1b[2J\x1b]0;owned\x07",
                   "Qin\xe2\x80\xaeHeng", "\x1b]52;c;cm0gLXJm\x07", 2);
    const QStringList listed = PortsListed(tree);
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed[0].endsWith("Serial\\x1B[2J\\x1B]0;owned\\x07 (Qin\\u202EHeng, USB 1a86:7523, "
                                "serial \\x1B]52;c;cm0gLXJm\\x07, driver ch341-uart)"),
             qPrintable(listed[0]));
    for (const QChar c : listed[0]) QVERIFY(c.isPrint());
  }

  // In a busy folder (/tmp) the files of others come and go all the time:
  // only the chosen name there, or its folder made again, is news.
  void OnlyTheChosenNameIsNewsInItsFolder() {
    Tree tree(Kernel::kFrom65);
    qputenv("LEDCFG_SYSFS_ROOT", QFile::encodeName(tree.base()));
    QTemporaryDir busy;
    const QString folder = busy.filePath("links");
    QVERIFY(QDir().mkpath(folder));
    DeviceEvents events;
    QSignalSpy changed(&events, &DeviceEvents::Changed);
    events.Watch(folder + "/ttyUSB0");
    qunsetenv("LEDCFG_SYSFS_ROOT");
    for (const char* other : {"a.tmp", "b.log", "ttyUSB00"}) {
      QVERIFY(QFile(folder + "/" + other).open(QIODevice::WriteOnly));
      QVERIFY(QFile::remove(folder + "/" + other));
    }
    QVERIFY(QDir(busy.path()).mkdir("other-folder"));
    // The kernel queued those events as they happened: one pass of the
    // event loop takes them all in.
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    QVERIFY(QFile::link("/dev/null", folder + "/ttyUSB0"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.size(), 1);
    // The folder removed and made again is news too, and watched again.
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE(changed.size(), 2);
    QVERIFY(QDir().mkpath(folder));
    QTRY_COMPARE(changed.size(), 3);
    changed.clear();
    QVERIFY(QFile(folder + "/unrelated").open(QIODevice::WriteOnly));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    QVERIFY(QFile::link("/dev/null", folder + "/ttyUSB0"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.size(), 1);
  }

  // A port the system lists is there only with its device node.
  void APortWithoutItsNodeIsNotThere() {
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    QVERIFY(QFile::remove(tree.Root().dev + "/ttyUSB0"));
    const QList<PortInfo> ports = ReadSysfsPorts(tree.Root());
    QCOMPARE(ports.size(), 4);
    QCOMPARE(ports[0].device, tree.Root().dev + "/ttyUSB1");
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    QVERIFY(!DevicePresent(tree.Root().dev + "/ttyUSB0"));
    QVERIFY(DevicePresent(tree.Root().dev + "/ttyUSB1"));
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // A device node that outlives its adapter (a /dev nothing tidies, a
  // container's) is no port: the system no longer lists it. Where no
  // system list is mounted at all, the node is all there is to go by.
  void ANodeWhoseAdapterWentIsNotThere() {
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    QVERIFY(QFile::remove(tree.Root().sys + "/class/tty/ttyUSB0"));
    QVERIFY(QFile::exists(tree.Root().dev + "/ttyUSB0"));
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    QVERIFY(!DevicePresent(tree.Root().dev + "/ttyUSB0"));
    QVERIFY(DevicePresent(tree.Root().dev + "/ttyUSB1"));
    QVERIFY(QDir(tree.Root().sys + "/class/tty").removeRecursively());
    QVERIFY(DevicePresent(tree.Root().dev + "/ttyUSB0"));
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // Lock files are what another user may place: one that is no small
  // regular file is never read (a FIFO would block, a link to /dev/zero
  // never end), and says the port is held.
  void ALockThatIsNoLockFileIsNotRead_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to a terminal") << "tty";
    QTest::newRow("a large file") << "large";
  }
  void ALockThatIsNoLockFileIsNotRead() {
    QFETCH(QString, what);
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    QDir().mkpath(tree.base() + "/run/lock");
    const QString lock = tree.base() + "/run/lock/LCK..ttyUSB0";
    if (what == u"fifo") QCOMPARE(mkfifo(lock.toLocal8Bit().constData(), 0644), 0);
    if (what == u"zero") QVERIFY(QFile::link("/dev/zero", lock));
    if (what == u"tty") QVERIFY(QFile::link("/dev/tty", lock));
    if (what == u"large") {
      QFile file(lock);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(1 << 20, '1'));
    }
    QVERIFY(PortsListed(tree).value(0).endsWith("held by another program"));
  }

  // A lock file is read up to its limit, and a larger one not at all.
  void ALockFileAtItsLimit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << kLongestLockFile << true;
    QTest::newRow("a byte over") << kLongestLockFile + 1 << false;
  }
  void ALockFileAtItsLimit() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath("LCK..ttyUSB0");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size - 1, ' ') + '\n');
    file.close();
    const LockFile lock = ReadLockFile(path);
    QCOMPARE(lock.state, read ? LockFile::State::kLock : LockFile::State::kForeign);
    QCOMPARE(lock.content.size(), read ? size : 0);
    if (!read) QCOMPARE(lock.what, QStringLiteral("a file of %1 bytes").arg(size));
  }

  // Nor is such a lock read when the port is opened: the port is refused,
  // naming what is there, at once.
  void APortWithAForeignLockIsRefused_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a FIFO") << true;
    QTest::newRow("a link to /dev/zero") << false;
  }
  void APortWithAForeignLockIsRefused() {
    QFETCH(bool, fifo);
    testing::PtyPair line;
    const QString lock = LockFilePathFor(line.device());
    QVERIFY(!lock.isEmpty());
    if (fifo) {
      QCOMPARE(mkfifo(lock.toLocal8Bit().constData(), 0644), 0);
    } else {
      QVERIFY(QFile::link("/dev/zero", lock));
    }
    QProcess cli;
    cli.start(QStringLiteral(LEDCFG_CLI), {"send", "--port", line.device(), "channel"});
    const bool ended = cli.waitForFinished(10000);
    QFile::remove(lock);
    QVERIFY(ended);
    QCOMPARE(cli.exitCode(), 1);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(
        err.contains(QStringLiteral("/LCK..%1 is not a lock file but %2: remove it, or choose "
                                    "another port")
                         .arg(line.device().mid(5).replace('/', '_'), fifo ? "a FIFO" : "a link")),
        qPrintable(err));
    QCOMPARE(line.Read(1, 0), QByteArray());
  }

  // A lock file of a live process says the port is held; one of a process
  // that died says nothing.
  void HeldPorts() {
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    tree.Lock("ttyUSB0", QCoreApplication::applicationPid());
    tree.Lock("ttyUSB1", 0x7FFFFFF0);
    const QList<PortInfo> ports = ReadSysfsPorts(tree.Root());
    QVERIFY(ports[0].busy);
    QVERIFY(!ports[1].busy);
  }

  // The list is read from sysfs alone: nothing in the dev folder is opened,
  // not even where a device node is there, and no program of ours does.
  void OpensNothing() {
    Tree tree(Kernel::kBefore65);
    Laptop(tree);
    QDir().mkpath(tree.Root().dev);
    for (const char* node : {"ttyUSB0", "ttyS0", "ttyS1", "ttyAMA0"}) {
      QFile file(tree.Root().dev + "/" + node);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const int watch = inotify_init1(IN_NONBLOCK);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, tree.Root().dev.toLocal8Bit().constData(),
                              IN_OPEN | IN_ACCESS) >= 0);
    QCOMPARE(ReadSysfsPorts(tree.Root()).size(), 5);
    const QStringList lines = PortsListed(tree);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith("COM1  " + tree.Root().dev +
                                 "/ttyUSB0  USB2.0-Serial (QinHeng, "
                                 "USB 1a86:7523, driver ch341-uart)"),
             qPrintable(lines[0]));
    char events[4096];
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    ::close(watch);
  }

  // On this machine's own sysfs, as strace sees it: no serial device is
  // opened to list the ports.
  void OpensNoTtyOfTheMachine() {
    if (QStandardPaths::findExecutable("strace").isEmpty()) QSKIP("needs strace");
    QTemporaryDir dir;
    const QString trace = dir.filePath("trace");
    QProcess strace;
    strace.start("strace", {"-f", "-e", "trace=open,openat,openat2,creat", "-o", trace,
                            QStringLiteral(LEDCFG_CLI), "ports"});
    QVERIFY(strace.waitForFinished(20000));
    if (strace.exitCode() != 0) QSKIP("strace cannot trace here");
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString opened = QString::fromUtf8(file.readAll());
    static const QRegularExpression tty(QStringLiteral("\"/dev/tty[^\"]*\""));
    QVERIFY2(!tty.match(opened).hasMatch(), qPrintable(tty.match(opened).captured()));
  }

  // A lost adapter is found again only by what surely names it: its serial
  // number where it has one (another adapter under its old name is not it),
  // else its USB socket; a bare name is nothing to go by.
  void AnAdapterIsKnownByWhatSurelyNamesIt_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("socket");
    QTest::addColumn<QString>("found");
    const QString usb = "devices/pci0000:00/0000:00:14.0/usb1/1-";
    QTest::newRow("its serial number, under a new name") << "A10K4ZQ3" << QString() << "ttyUSB1";
    QTest::newRow("another adapter's serial number") << "B77" << QString() << QString();
    QTest::newRow("a serial number wins over the socket") << "B77" << usb + "6" << QString();
    QTest::newRow("no serial number, its socket") << QString() << usb + "6"
                                                  << "ttyUSB0";
    QTest::newRow("no serial number, another socket") << QString() << usb + "7" << QString();
    QTest::newRow("nothing but a name") << QString() << QString() << QString();
  }
  void AnAdapterIsKnownByWhatSurelyNamesIt() {
    QFETCH(QString, serial);
    QFETCH(QString, socket);
    QFETCH(QString, found);
    Tree tree(Kernel::kFrom65);
    // The old name ttyUSB0 is now another adapter's, one without a serial
    // number, in socket 6; the one with the serial number came back as ttyUSB1.
    tree.UsbSerial("ttyUSB1", "ftdi_sio", "0403", "6001", "FT232R USB UART", "FTDI", "A10K4ZQ3", 5);
    tree.UsbSerial("ttyUSB0", "ch341-uart", "1a86", "7523", "USB2.0-Serial", "QinHeng", "", 6);
    QDir().mkpath(tree.Root().dev);
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    PortIdentity identity;
    identity.serial_number = serial;
    if (!socket.isEmpty())
      identity.usb_socket = QDir(tree.Root().sys + "/" + socket).absolutePath();
    const QString expected = found.isEmpty() ? QString() : tree.Root().dev + "/" + found;
    QCOMPARE(FindAdapter(identity), expected);
    // The watch goes by the same, and does not watch what nothing names.
    PortWatch watch;
    QSignalSpy appeared(&watch, &PortWatch::Appeared);
    QCOMPARE(watch.Follow(identity, tree.Root().dev + "/ttyUSB0"), identity.Known());
    if (!expected.isEmpty()) {
      QVERIFY(appeared.wait(3 * PortWatch::kLookEveryMs));
      QCOMPARE(appeared.first(), (QVariantList{expected, found != "ttyUSB0"}));
    }
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // What the identity of an open port is taken from: the system's list.
  void TheIdentityOfAnOpenPort() {
    Tree tree(Kernel::kFrom65);
    tree.UsbSerial("ttyUSB0", "ftdi_sio", "0403", "6001", "FT232R USB UART", "FTDI", "A10K4ZQ3", 5);
    tree.UsbSerial("ttyUSB1", "ch341-uart", "1a86", "7523", "USB2.0-Serial", "QinHeng", "", 6);
    QDir().mkpath(tree.Root().dev);
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    const PortIdentity with_serial = IdentityOf(tree.Root().dev + "/ttyUSB0");
    QCOMPARE(with_serial.serial_number, QString("A10K4ZQ3"));
    QVERIFY(with_serial.link.isEmpty());
    const PortIdentity without = IdentityOf(tree.Root().dev + "/ttyUSB1");
    QCOMPARE(without.serial_number, QString());
    QVERIFY(without.usb_socket.endsWith("/usb1/1-6"));
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // A port that was not there when it was to be opened is waited for under
  // its name, but never a pseudo-terminal's, which only its maker has.
  void AMissingPortIsAwaitedByItsName() {
    Tree tree(Kernel::kFrom65);
    QDir().mkpath(tree.Root().dev);
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    PortWatch watch;
    QSignalSpy appeared(&watch, &PortWatch::Appeared);
    QVERIFY(!watch.AwaitMissing("/dev/pts/999", {}));
    QVERIFY(watch.AwaitMissing(tree.Root().dev + "/ttyUSB2", {}));
    tree.UsbSerial("ttyUSB2", "ch341-uart", "1a86", "7523", "USB2.0-Serial", "QinHeng", "", 6);
    QFile(tree.Root().dev + "/ttyUSB2").open(QIODevice::WriteOnly);
    QVERIFY(appeared.wait(3 * PortWatch::kLookEveryMs));
    QCOMPARE(appeared.first(), (QVariantList{tree.Root().dev + "/ttyUSB2", false}));
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // The number the window's list gives a port is its place here.
  void PortNumbersOfTheList() {
    Tree tree(Kernel::kFrom65);
    Laptop(tree);
    qputenv("LEDCFG_SYSFS_ROOT", tree.base().toLocal8Bit());
    QCOMPARE(SystemPortFor(1), tree.Root().dev + "/ttyUSB0");
    QCOMPARE(SystemPortFor(5), tree.Root().dev + "/ttyS1");
    QCOMPARE(SystemPortFor(6), QString());
    QCOMPARE(SystemPorts().size(), 5);
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }
};

QTEST_GUILESS_MAIN(TestSysfsPorts)
#include "tst_sysfs_ports.moc"
