// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QStringList>

#include "cli/log_file.h"
#include "serial/placed_by.h"

namespace ledcfg::cli {
namespace {

// What a reader that stopped may leave unread before the log is given up:
// minutes of a busy bus.
constexpr qsizetype kLongestUnread = 1 << 20;

QString SystemError(int error) { return QString::fromLocal8Bit(strerror(error)); }

// Owns one descriptor and closes it when destroyed; -1 stands for none. Move assignment swaps, so
// the old descriptor is closed by the object moved from, at the end of that one's life.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The folder `path` names, reached one step at a time so that no link on
// the way is followed unless its owner may be trusted with where it leads.
Fd OpenFolder(const QString& path, QString* why, bool* refused) {
  const QByteArray name = QFile::encodeName(path);
  // O_PATH gives a handle to look up names from without opening the folder for reading. A relative
  // path starts at the current folder.
  Fd folder(open(name.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    *why = SystemError(errno);
    return Fd();
  }
  for (const QByteArray& step : name.split('/')) {
    // A leading slash and doubled slashes give empty steps: "/var//log" is walked as "var", then
    // "log".
    if (step.isEmpty() || step == ".") continue;
    struct stat seen {};
    if (fstatat(folder.get(), step.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
      *why = SystemError(errno);
      return Fd();
    }
    // A step that is no link is opened with O_NOFOLLOW, so a link put there after the look at it
    // makes openat() fail. The flag is dropped just for a link that passed the owner check.
    int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
    if (S_ISLNK(seen.st_mode)) {
      struct stat around {};
      if (fstat(folder.get(), &around) != 0 || PlacedByAnotherUser(seen.st_uid, around.st_mode)) {
        *why = QStringLiteral("the link %1 on its way was placed by another user: not followed")
                   .arg(QFile::decodeName(step));
        *refused = true;
        return Fd();
      }
      flags &= ~O_NOFOLLOW;
    }
    Fd next(openat(folder.get(), step.constData(), flags));
    if (next.get() < 0) {
      *why = SystemError(errno);
      return Fd();
    }
    // Still the link that was looked at, not one swapped in meanwhile.
    struct stat again {};
    if (S_ISLNK(seen.st_mode) &&
        (fstatat(folder.get(), step.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
         again.st_ino != seen.st_ino || again.st_dev != seen.st_dev)) {
      *why =
          QStringLiteral("the folder %1 changed while it was opened").arg(QFile::decodeName(step));
      *refused = true;
      return Fd();
    }
    // The swap leaves the parent folder in `next`, which closes it at the end of this round; one
    // handle is carried from step to step.
    folder = std::move(next);
  }
  return folder;
}

QString WhatIs(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return QStringLiteral("a folder");
  if (S_ISSOCK(info.st_mode)) return QStringLiteral("a socket");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return QStringLiteral("a device");
  return QStringLiteral("no regular file");
}

// Compares device numbers, not names, so the null device is known under any path. Without a
// /dev/null to compare with, the answer is no.
bool IsNullDevice(const struct stat& info) {
  struct stat null {};
  return S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         info.st_rdev == null.st_rdev;
}

}  // namespace

// The members' order matters: they are destroyed from last to first, so the notifier is gone
// before the descriptor it watches is closed. `failure` keeps the first errno that ended writing
// and is not reset by later writes.
struct LogFile::System {
  Fd fd;
  bool empty = false;
  QByteArray unwritten;
  std::unique_ptr<QSocketNotifier> writable;
  int failure = 0;

  // Writes what the log takes now without waiting.
  void WriteOut() {
    // A write may take a part: of 100 bytes 60 go, the 40 left are tried again, and EAGAIN then
    // leaves them queued. A signal means another try. A write that takes nothing and gives no
    // error is counted as EIO, or the loop would not end.
    while (!unwritten.isEmpty() && failure == 0) {
      const ssize_t n = write(fd.get(), unwritten.constData(), size_t(unwritten.size()));
      if (n > 0) {
        unwritten.remove(0, n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else {
        failure = n < 0 ? errno : EIO;
      }
    }
    // The notifier is on just while bytes wait. A log that can take more is ready nearly all the
    // time, and would wake the event loop without end.
    if (writable) writable->setEnabled(!unwritten.isEmpty() && failure == 0);
  }
};

LogFile::LogFile() : system_(new System) {}

// Bytes still queued are dropped here without a word; Close() is what gives them a last try and
// tells how many stayed.
LogFile::~LogFile() = default;

LogFile::Opened LogFile::Open(const QString& path, bool) {
  // "log" splits into "." and "log", "/log" into "/" and "log", for which qMax keeps the slash.
  // "logs/" leaves an empty base and is refused below as a folder.
  const int slash = int(path.lastIndexOf(u'/'));
  const QString folder_path = slash < 0 ? QStringLiteral(".") : path.left(qMax(slash, 1));
  const QByteArray base = QFile::encodeName(slash < 0 ? path : path.mid(slash + 1));
  bool refused = false;
  Fd folder = OpenFolder(folder_path, &error_, &refused);
  if (folder.get() < 0) return refused ? Opened::kRefused : Opened::kFailed;
  if (base.isEmpty()) {
    error_ = QStringLiteral("it is a folder");
    return Opened::kRefused;
  }
  // Never emptied, never followed, never waited for: a FIFO without a
  // reader fails at once instead of holding the monitor.
  Fd fd(openat(folder.get(), base.constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               0666));
  if (fd.get() < 0) {
    // errno is saved first, as building the message may change it before the return value is
    // chosen from it.
    const int error = errno;
    error_ = error == ELOOP    ? QStringLiteral("it is a link, which is not followed")
             : error == ENXIO  ? QStringLiteral("it is a FIFO without a reader, or a socket")
             : error == EISDIR ? QStringLiteral("it is a folder")
                               : SystemError(error);
    return error == ELOOP || error == ENXIO || error == EISDIR ? Opened::kRefused : Opened::kFailed;
  }
  struct stat info {};
  struct stat around {};
  // Asks the open descriptor, not the name, so the checks below are about the very file that will
  // be written to.
  if (fstat(fd.get(), &info) != 0 || fstat(folder.get(), &around) != 0) {
    error_ = SystemError(errno);
    return Opened::kFailed;
  }
  if (S_ISREG(info.st_mode)) {
    // Another user's file where others may write is no log of this user's:
    // it was put in its way.
    if (info.st_uid != geteuid() && PlacedByAnotherUser(info.st_uid, around.st_mode)) {
      error_ = QStringLiteral("it is a file of another user in a folder others can write");
      return Opened::kRefused;
    }
  } else if (!S_ISFIFO(info.st_mode) && !isatty(fd.get()) && !IsNullDevice(info)) {
    error_ = QStringLiteral("it is %1").arg(WhatIs(info));
    return Opened::kRefused;
  }
  // A FIFO, a terminal or the null device keeps nothing to look back on, so it counts as a log
  // begun anew.
  system_->empty = !S_ISREG(info.st_mode) || info.st_size == 0;
  system_->fd = std::move(fd);
  // Off until WriteOut() leaves something queued. The lambda holds a bare pointer to System, which
  // stays valid because the notifier is System's own member and the connection ends with it.
  // Queued bytes go out later only while this thread's event loop runs.
  system_->writable = std::make_unique<QSocketNotifier>(system_->fd.get(), QSocketNotifier::Write);
  system_->writable->setEnabled(false);
  QObject::connect(system_->writable.get(), &QSocketNotifier::activated, system_->writable.get(),
                   [system = system_.get()] { system->WriteOut(); });
  return Opened::kOk;
}

bool LogFile::empty() const { return system_->empty; }

bool LogFile::Write(const QByteArray& bytes) {
  if (system_->fd.get() < 0) return false;
  system_->unwritten += bytes;
  system_->WriteOut();
  if (system_->failure != 0) {
    error_ = SystemError(system_->failure);
    return false;
  }
  // Exactly 1048576 bytes may wait; one more gives the log up. The queue is not emptied then, so a
  // caller that went on writing would make it grow.
  if (system_->unwritten.size() > kLongestUnread) {
    error_ = QStringLiteral("its reader has left %1 bytes unread").arg(system_->unwritten.size());
    return false;
  }
  return true;
}

bool LogFile::Close() {
  if (system_->fd.get() < 0) return true;
  system_->WriteOut();
  // The notifier goes before the descriptor is closed, so it never watches a number that the
  // system may hand out again. After this Write() returns false, and a second Close() returns
  // true.
  system_->writable.reset();
  const qsizetype left = system_->unwritten.size();
  system_->unwritten.clear();
  system_->fd = Fd();
  if (system_->failure != 0) {
    error_ = SystemError(system_->failure);
    return false;
  }
  if (left > 0) {
    error_ = QStringLiteral("%1 bytes were not written: its reader took no more").arg(left);
    return false;
  }
  return true;
}

}  // namespace ledcfg::cli
