// SPDX-License-Identifier: MIT
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace ledcfg::testing {
namespace {

// Lets the program's event loop run, waits up to `wait_ms` for the far end to
// have bytes, and reads all it has.
QByteArray ReadSome(int fd, int wait_ms) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QByteArray out;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) return out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  return out;
}

}  // namespace

PtyPair::PtyPair() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  // The line carries raw bytes: no echo, no line editing, no CR/LF mapping.
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs the test starts must not hold the line open behind its back.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  device_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
  CloseFarEnd();
  if (slave_ >= 0) ::close(slave_);
}

bool PtyPair::Write(const QByteArray& bytes) {
  qsizetype done = 0;
  constexpr int kTakesNothingMs = 20000;
  QDeadlineTimer deadline(kTakesNothingMs);
  while (master_ >= 0 && done < bytes.size() && !deadline.hasExpired()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
    if (n > 0) {
      done += n;
      deadline.setRemainingTime(kTakesNothingMs);
    } else {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  return done == bytes.size();
}

QByteArray PtyPair::Read(int count, int timeout_ms) {
  QByteArray out;
  QDeadlineTimer deadline(timeout_ms);
  while (master_ >= 0 && out.size() < count && !deadline.hasExpired()) out += ReadSome(master_, 1);
  return out;
}

QByteArray PtyPair::ReadNow() {
  QByteArray out;
  QByteArray some;
  while (master_ >= 0 && !(some = ReadSome(master_, 0)).isEmpty()) out += some;
  return out;
}

termios PtyPair::LineSettings() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

int PtyPair::WaitingAtDevice() const {
  int waiting = 0;
  return slave_ >= 0 && ioctl(slave_, FIONREAD, &waiting) == 0 ? waiting : -1;
}

bool PtyPair::OpenedAt9600() const {
  termios t{};
  return slave_ >= 0 && tcgetattr(slave_, &t) == 0 && cfgetospeed(&t) == B9600;
}

void PtyPair::CloseFarEnd() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace ledcfg::testing
