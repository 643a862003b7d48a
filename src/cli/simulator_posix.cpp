// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include "cli/simulator.h"

namespace ledcfg::cli {

std::optional<QString> Simulator::Unsupported() { return std::nullopt; }

bool Simulator::Start(const QString& link_path) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    err_ << "cannot open a pseudo-terminal: " << strerror(errno) << Qt::endl;
    return false;
  }
  device_ = QString::fromLocal8Bit(ptsname(master_));
  // Held open so the line stays up between the programs that use it, and raw
  // so that every byte passes unchanged.
  slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    err_ << "cannot open " << device_ << ": " << strerror(errno) << Qt::endl;
    return false;
  }
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  if (!link_path.isEmpty()) {
    const QFileInfo existing(link_path);
    if (existing.exists()) {
      err_ << link_path << " is there already; give another --link" << Qt::endl;
      return false;
    }
    if (existing.isSymLink()) QFile::remove(link_path);  // a link to nothing
    if (::symlink(device_.toLocal8Bit().constData(), QFile::encodeName(link_path).constData()) !=
        0) {
      err_ << "cannot make " << link_path << ": " << strerror(errno) << Qt::endl;
      return false;
    }
    link_path_ = link_path;
  }
  out_.Line(device_);
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &Simulator::OnReadable);
  return true;
}

QByteArray Simulator::ReadAll() {
  QByteArray bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(master_, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

void Simulator::Answer(const QByteArray& reply) {
  [[maybe_unused]] const ssize_t written = ::write(master_, reply.constData(), reply.size());
}

void Simulator::Close() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

}  // namespace ledcfg::cli
