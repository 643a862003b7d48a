// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "serial/lock_file.h"
#include "serial/placed_by.h"
#include "serial/port_names.h"
#include "serial/sysfs_ports.h"

namespace ledcfg {
namespace {

QString ReadAttribute(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(256)).trimmed();
}

// The UART types of the serial core that have a name of their own.
QString UartName(int type) {
  switch (type) {
    case 1:
      return QStringLiteral("8250 UART");
    case 2:
      return QStringLiteral("16450 UART");
    case 3:
      return QStringLiteral("16550 UART");
    case 4:
      return QStringLiteral("16550A UART");
    default:
      return QStringLiteral("UART (type %1)").arg(type);
  }
}

// A lock file left by a program that holds the port: its first word is
// the holder's process id (in the UUCP lock file format every serial
// program writes), alive while the process is.
bool Locked(const SysfsRoot& root, const QString& name) {
  for (const QString& folder : root.locks) {
    const LockFile lock = ReadLockFile(folder + QStringLiteral("/LCK..") + name);
    // What is no lock file holds the port too: the service would not open it.
    if (lock.state == LockFile::State::kForeign) return true;
    if (lock.state == LockFile::State::kNone) continue;
    bool number = false;
    const qint64 pid =
        QString::fromLatin1(lock.content).simplified().section(u' ', 0, 0).toLongLong(&number);
    if (number && pid > 0 && QFileInfo::exists(root.proc + u'/' + QString::number(pid))) {
      return true;
    }
  }
  return false;
}

void ReadUsb(const QString& device_path, PortInfo& info) {
  // The USB device is an ancestor of the port's device: its interface for
  // ttyACM, the interface's parent for the usb-serial drivers' ttyUSB.
  QDir dir(QFileInfo(device_path).canonicalFilePath());
  for (int up = 0; up < 4 && !dir.isRoot(); ++up, dir.cdUp()) {
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) continue;
    info.vendor_id = ReadAttribute(dir.filePath(QStringLiteral("idVendor")));
    info.product_id = ReadAttribute(dir.filePath(QStringLiteral("idProduct")));
    info.manufacturer = ReadAttribute(dir.filePath(QStringLiteral("manufacturer")));
    info.description = ReadAttribute(dir.filePath(QStringLiteral("product")));
    info.serial_number = ReadAttribute(dir.filePath(QStringLiteral("serial")));
    info.usb_socket = dir.absolutePath();
    return;
  }
}

}  // namespace

SysfsRoot SystemSysfsRoot() {
  SysfsRoot root;
  const QString base = qEnvironmentVariable("LEDCFG_SYSFS_ROOT");
  if (base.isEmpty()) return root;
  root.sys = base + QStringLiteral("/sys");
  root.dev = base + QStringLiteral("/dev");
  root.locks = {base + QStringLiteral("/run/lock")};
  return root;
}

QList<PortInfo> ReadSysfsPorts(const SysfsRoot& root) {
  const QDir ttys(root.sys + QStringLiteral("/class/tty"));
  QList<PortInfo> ports;
  QStringList devices;
  for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    const QString tty = ttys.filePath(name);
    const QString device = tty + QStringLiteral("/device");
    if (!QFileInfo::exists(device)) continue;  // consoles and pseudo-terminals
    PortInfo info;
    const QString type = ReadAttribute(tty + QStringLiteral("/type"));
    if (!type.isEmpty()) {
      if (type.toInt() == 0) continue;  // a slot with no UART behind it
      info.description = UartName(type.toInt());
    }
    info.device = root.dev + u'/' + name;
    // A port is there when its device node is: a container, a chroot or a
    // renamed node leaves sysfs listing one that nothing can open.
    if (!QFileInfo::exists(info.device)) continue;
    info.driver =
        QFileInfo(QFileInfo(device + QStringLiteral("/driver")).symLinkTarget()).fileName();
    ReadUsb(device, info);
    info.busy = Locked(root, name);
    ports.append(info);
    devices << info.device;
  }
  // Numbered as the window numbers them: USB adapters first.
  const QStringList ordered = OrderSerialPorts(devices);
  QList<PortInfo> numbered;
  for (const QString& device : ordered) {
    for (const PortInfo& info : ports) {
      if (info.device != device) continue;
      numbered.append(info);
      numbered.last().number = int(numbered.size());
    }
  }
  return numbered;
}

QList<PortInfo> SystemPortList() { return ReadSysfsPorts(SystemSysfsRoot()); }

QString SystemPortFor(int number) {
  if (number < 1) return {};
  const QList<PortInfo> ports = SystemPortList();
  return number <= ports.size() ? ports[number - 1].device : QString();
}

bool DevicePresent(const QString& device) {
  const SysfsRoot root = SystemSysfsRoot();
  const QFileInfo node(device);
  // A port of the system's is there while sysfs lists it: a device node may
  // outlive its adapter where nothing removes it. A terminal of a program's
  // own (/dev/pts), a link, or a system without sysfs has only its node.
  const bool listed = node.absolutePath() == root.dev && !node.isSymLink() &&
                      QFileInfo::exists(root.sys + QStringLiteral("/class/tty"));
  if (!listed) return node.exists();
  if (!QFileInfo::exists(root.sys + QStringLiteral("/class/tty/") + node.fileName())) return false;
  for (const PortInfo& info : ReadSysfsPorts(root)) {
    if (info.device == device) return true;
  }
  return false;
}

namespace {

qint64 ChangedNs(const struct stat& info) {
  return qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

}  // namespace

std::optional<LinkStamp> LinkStampOf(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return std::nullopt;
  }
  struct stat folder {};
  const bool shared =
      stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
      PlacedByAnotherUser(info.st_uid, folder.st_mode);
  return LinkStamp{quint64(info.st_dev), quint64(info.st_ino), ChangedNs(info), shared};
}

std::optional<qint64> DeviceMadeNs(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return ChangedNs(info);
}

qint64 SystemClockNs() {
  // The clock the file system stamps its times with, a tick at a time: a
  // device made after this reading is never stamped before it.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool NameStaysWithItsAdapter(const QString&) { return false; }

bool NamesAPseudoTerminal(const QString& device) {
  return QFileInfo(device).absoluteFilePath().startsWith(QLatin1String("/dev/pts/"));
}

}  // namespace ledcfg
