#include "serial/port_names.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <tuple>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#endif

namespace ledcfg {
namespace {

// (group, stem, number) so that ttyUSB2 comes before ttyUSB10.
std::tuple<int, QString, qint64> SortKey(const QString& name) {
  const QString base = name.section('/', -1);
  qsizetype digits = base.size();
  while (digits > 0 && base[digits - 1].isDigit()) --digits;
  const QString stem = base.left(digits);
  const qint64 number = digits < base.size() ? base.mid(digits).toLongLong() : -1;
  int group = 2;
  if (stem == u"ttyUSB") group = 0;
  if (stem == u"ttyACM") group = 1;
  return {group, stem, number};
}

#ifdef Q_OS_LINUX
// A port of the 8250 driver is listed for every slot the kernel reserves;
// only one whose UART was found is real.
bool Is8250PortPresent(const QString& device) {
  const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  serial_struct info{};
  const bool present = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return present;
}

// The serial ports the kernel knows, read straight from sysfs: asking udev
// for them costs about 20 ms, which every opening would pay.
QList<KernelTty> LinuxSerialPorts() {
  QList<KernelTty> found;
  const QDir ttys(QStringLiteral("/sys/class/tty"));
  for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    const QFileInfo device(ttys.filePath(name + QStringLiteral("/device")));
    if (!device.exists()) continue;  // consoles and pseudo-terminals
    found.append({QStringLiteral("/dev/") + name,
                  QFileInfo(device.filePath() + QStringLiteral("/driver")).symLinkTarget()});
  }
  return found;
}
#endif

}  // namespace

QStringList OrderSerialPorts(QStringList names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return SortKey(a) < SortKey(b); });
  return names;
}

PortArgument ParsePortArgument(const QString& port, PortResolver system) {
  // COM1 to COM8 in any case; compared by hand, as a regular expression would
  // bring its engine into every start of the window.
  const bool listed = port.size() == 4 &&
                      port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
                      port[3] >= u'1' && port[3] <= u'8';
  if (listed) return {port[3].digitValue(), std::move(system)};
  return {1, [port, system = std::move(system)](int number) {
            return number == 1 ? port : system(number);
          }};
}

QStringList NumberedPorts(const QList<KernelTty>& ttys,
                          const std::function<bool(const QString& device)>& uart_present) {
  QStringList devices;
  for (const KernelTty& tty : ttys) {
    if (tty.driver.endsWith(QStringLiteral("/serial8250")) && !uart_present(tty.device)) continue;
    devices << tty.device;
  }
  return OrderSerialPorts(devices);
}

QStringList SystemPorts() {
#ifdef Q_OS_WIN
  QStringList names;
  for (int n = 1; n <= 8; ++n) names << QStringLiteral("COM%1").arg(n);
  return names;
#elif defined(Q_OS_LINUX)
  return NumberedPorts(LinuxSerialPorts(), Is8250PortPresent);
#else
  QList<KernelTty> ttys;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ttys.append({info.systemLocation(), {}});
  }
  return NumberedPorts(ttys, [](const QString&) { return true; });
#endif
}

QString SystemPortFor(int number) {
#ifdef Q_OS_WIN
  if (number >= 1) return QStringLiteral("COM%1").arg(number);
#endif
  if (number < 1) return {};
  const QStringList names = SystemPorts();
  return number <= names.size() ? names[number - 1] : QString();
}

}  // namespace ledcfg
