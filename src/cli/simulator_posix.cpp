// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include "cli/simulator.h"

namespace ledcfg::cli {
namespace {

qint64 ChangedNs(const struct stat& info) {
  return qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

}  // namespace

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
    const QByteArray name = QFile::encodeName(link_path);
    // Whatever is there is another program's, also a link to nothing: a
    // run that ended without tidying up cannot be told from a program that
    // has made its link and not yet its terminal.
    const QFileInfo existing(link_path);
    if (existing.isSymLink() && !existing.exists()) {
      err_ << link_path << " is there already, a link to " << existing.symLinkTarget()
           << ", which is gone; remove it, or give another --link" << Qt::endl;
      return false;
    }
    if (existing.exists()) {
      err_ << link_path << " is there already; give another --link" << Qt::endl;
      return false;
    }
    struct stat made {};
    if (::symlink(device_.toLocal8Bit().constData(), name.constData()) != 0 ||
        lstat(name.constData(), &made) != 0) {
      err_ << "cannot make " << link_path << ": " << strerror(errno) << Qt::endl;
      return false;
    }
    link_path_ = link_path;
    link_device_ = quint64(made.st_dev);
    link_inode_ = quint64(made.st_ino);
    link_made_ns_ = ChangedNs(made);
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

void Simulator::RemoveOwnLink() {
  if (link_path_.isEmpty()) return;
  // The very link this program made, not one put in its place meanwhile.
  const QByteArray name = QFile::encodeName(link_path_);
  // The system gives a freed inode number to the next file: a link put in
  // this one's place may have it too, but neither its time nor its target.
  struct stat now {};
  if (lstat(name.constData(), &now) != 0 || !S_ISLNK(now.st_mode) ||
      quint64(now.st_dev) != link_device_ || quint64(now.st_ino) != link_inode_ ||
      ChangedNs(now) != link_made_ns_ || QFileInfo(link_path_).symLinkTarget() != device_) {
    return;
  }
  ::unlink(name.constData());
}

void Simulator::Close() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

}  // namespace ledcfg::cli
