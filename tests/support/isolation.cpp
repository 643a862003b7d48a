// SPDX-License-Identifier: MIT
#include "support/isolation.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace ledcfg::testing {
namespace {

bool WriteFile(const char* path, const QByteArray& text) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

QString MissingDevice(const char* what) {
  return QStringLiteral("/dev/ledcfg-%1-%2").arg(QLatin1String(what)).arg(getpid());
}

bool EnterPrivateLockFolder() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    qWarning("no mount namespace of its own (%s): the machine's lock folder is used",
             strerror(errno));
    return false;
  }
  // A user of his own user namespace stays who he is there.
  if (uid != 0 && !(WriteFile("/proc/self/setgroups", "deny") &&
                    WriteFile("/proc/self/uid_map",
                              QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") &&
                    WriteFile("/proc/self/gid_map",
                              QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))) {
    qWarning("cannot map the user into the namespace");
    return false;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  bool done = true;
  for (const char* folder : {"/run/lock", "/var/lock"}) {
    const QFileInfo info(QString::fromLatin1(folder));
    if (!info.isDir() || info.isSymLink()) continue;
    if (mount("ledcfg-test-locks", folder, "tmpfs", 0, "mode=1777") != 0) {
      qWarning("cannot cover %s: %s", folder, strerror(errno));
      done = false;
    }
  }
  return done;
}

bool SignalChild(qint64 pid, int signal) {
  if (pid <= 0) return false;
  // A child that has ended but not been reaped is still ours; waitid with
  // WNOWAIT tells without reaping it, and fails for a pid that is none of ours.
  siginfo_t info{};
  if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  if (info.si_pid == pid) return false;  // it has ended: nothing to signal
  return kill(pid_t(pid), signal) == 0;
}

}  // namespace ledcfg::testing
