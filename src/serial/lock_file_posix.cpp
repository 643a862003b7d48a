// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "serial/lock_file.h"

namespace ledcfg {
namespace {

QString WhatIs(mode_t mode) {
  if (S_ISLNK(mode)) return QStringLiteral("a link");
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  return QStringLiteral("no regular file");
}

LockFile Foreign(const QString& what) { return {LockFile::State::kForeign, {}, what}; }

}  // namespace

LockFile ReadLockFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat seen {};
  if (lstat(name.constData(), &seen) != 0) {
    return errno == ENOENT ? LockFile{} : Foreign(QStringLiteral("unreadable"));
  }
  // Nothing but a regular file is opened: a device's opening alone may
  // change its line, a FIFO's may block.
  if (!S_ISREG(seen.st_mode)) return Foreign(WhatIs(seen.st_mode));
  if (seen.st_size > kLongestLockFile) {
    return Foreign(QStringLiteral("a file of %1 bytes").arg(seen.st_size));
  }
  const int fd = open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return Foreign(errno == ELOOP ? QStringLiteral("a link") : QStringLiteral("unreadable"));
  struct stat opened {};
  // Still the file that was looked at, not one put in its place meanwhile.
  if (fstat(fd, &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino ||
      !S_ISREG(opened.st_mode)) {
    close(fd);
    return Foreign(QStringLiteral("a file that changed while it was read"));
  }
  QByteArray content(kLongestLockFile + 1, Qt::Uninitialized);
  const ssize_t n = read(fd, content.data(), size_t(content.size()));
  close(fd);
  if (n < 0) return Foreign(QStringLiteral("unreadable"));
  if (n > kLongestLockFile)
    return Foreign(QStringLiteral("a file of more than %1 bytes").arg(kLongestLockFile));
  content.truncate(n);
  return {LockFile::State::kLock, content, {}};
}

QString LockFilePathFor(const QString& device) {
  // The folders the serial-port service tries, in its order: the first it
  // may read where the lock is or that it may write.
  static const char* const kFolders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                         "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                         "/var/lock/lockdev", "/run/lock"};
  QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
  name.replace(u'/', u'_');
  name.prepend(QLatin1String("/LCK.."));
  for (const char* folder : kFolders) {
    const QString path = QLatin1String(folder) + name;
    const QFileInfo info{QLatin1String(folder)};
    struct stat there {};
    const bool exists = lstat(QFile::encodeName(path).constData(), &there) == 0;
    if (info.isReadable() && (exists || info.isWritable())) return path;
  }
  return {};
}

std::optional<QString> ForeignLockProblem(const QString& device) {
  const QString path = LockFilePathFor(device);
  if (path.isEmpty()) return std::nullopt;
  const LockFile lock = ReadLockFile(path);
  if (lock.state != LockFile::State::kForeign) return std::nullopt;
  // Named where it is: /var/lock is mostly a link to /run/lock.
  const QFileInfo folder(QFileInfo(path).path());
  const QString shown = folder.canonicalFilePath() + u'/' + QFileInfo(path).fileName();
  return QStringLiteral("%1 is not a lock file but %2: remove it, or choose another port")
      .arg(shown, lock.what);
}

}  // namespace ledcfg
