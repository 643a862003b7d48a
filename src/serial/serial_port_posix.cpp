// SPDX-License-Identifier: MIT
#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "serial/serial_port_system.h"

namespace ledcfg::system {

bool DeviceExists(const QString& device) { return QFileInfo::exists(device); }

OpenOutcome RefusalOf(QSerialPort::SerialPortError error, const QString& device) {
  if (error == QSerialPort::DeviceNotFoundError) return OpenOutcome::kMissing;
  // A port another program has locked is a PermissionError too, so only a
  // device this user may not read and write is one he has no right to.
  if (error == QSerialPort::PermissionError &&
      access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0) {
    return OpenOutcome::kNoPermission;
  }
  return OpenOutcome::kRefused;
}

bool HungUp(const QSerialPort& port) {
  pollfd p{int(port.handle()), POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

std::optional<qint64> DriverQueue(const QSerialPort& port) {
  int queued = 0;
  if (ioctl(int(port.handle()), TIOCOUTQ, &queued) == 0) return qMax(queued, 0);
  if (errno == EIO || errno == ENODEV || errno == ENXIO || errno == EBADF) return std::nullopt;
  return 0;
}

bool MeansLost(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
         error == QSerialPort::ResourceError;
}

}  // namespace ledcfg::system
