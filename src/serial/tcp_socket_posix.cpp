// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "serial/tcp_socket.h"

namespace ledcfg {
namespace {

// Runs a TCP client connection on a non-blocking socket, so waiting happens only in poll, for as
// long as the caller allows; the name lookup alone can block. StartConnect begins the connection,
// and Connected is then asked until it gives true or false. After that Send and Receive move what
// the system takes or has at once, with WaitWritable and WaitReadable between them. They all share
// handle_, which is -1 while nothing is open.
int Fd(qintptr handle) { return int(handle); }

bool Wait(qintptr handle, short events, int timeout_ms) {
  pollfd p{Fd(handle), events, 0};
  int ready;
  do {
    ready = poll(&p, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  // poll also reports errors and hang-ups nobody asked for, so a failed connection ends the wait
  // too; SO_ERROR then tells it from a good one.
  return ready > 0;
}

QString SystemWords(int error) { return QString::fromLocal8Bit(strerror(error)); }

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::StartConnect(const QString& host, quint16 port, QString* error) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (lookup != 0) {
    *error = QString::fromLocal8Bit(gai_strerror(lookup));
    return false;
  }
  const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        found->ai_protocol);
  if (fd < 0) {
    *error = SystemWords(errno);
    freeaddrinfo(found);
    return false;
  }
  // A frame goes out at once, not held back for more bytes.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const int started = connect(fd, found->ai_addr, found->ai_addrlen);
  // Saved at once, as freeaddrinfo may change errno.
  const int why = errno;
  freeaddrinfo(found);
  // Stored before the check, so that Close() can release the descriptor on failure.
  handle_ = fd;
  if (started != 0 && why != EINPROGRESS) {
    *error = SystemWords(why);
    Close();
    return false;
  }
  return true;
}

std::optional<bool> TcpSocket::Connected(int timeout_ms, QString* error) {
  if (!IsOpen()) return false;
  // Still under way: the socket stays open and the caller may ask again.
  if (!Wait(handle_, POLLOUT, timeout_ms)) return std::nullopt;
  int failure = 0;
  socklen_t size = sizeof failure;
  if (getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
  if (failure == 0) return true;
  *error = SystemWords(failure);
  Close();
  return false;
}

qint64 TcpSocket::Send(QByteArrayView bytes) {
  if (!IsOpen()) return -1;
  const ssize_t sent = send(Fd(handle_), bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
  if (sent >= 0) return sent;
  // 0 means nothing was taken for now, -1 that the connection is of no more use; a count may be
  // less than was given.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

std::optional<QByteArray> TcpSocket::Receive(qsizetype most) {
  if (!IsOpen()) return std::nullopt;
  QByteArray received;
  char chunk[4096];
  while (received.size() < most) {
    // With most = 5000, full reads ask for 4096 bytes, then 904.
    const size_t room = size_t(qMin<qsizetype>(sizeof chunk, most - received.size()));
    const ssize_t n = recv(Fd(handle_), chunk, room, 0);
    if (n > 0) {
      received.append(chunk, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return received;
    // Ended by the server (0) or broken: what came before it still counts
    // only if the caller sees it, so it is given once more before the end.
    if (!received.isEmpty()) return received;
    return std::nullopt;
  }
  return received;
}

bool TcpSocket::WaitReadable(int timeout_ms) {
  return IsOpen() && Wait(handle_, POLLIN, timeout_ms);
}

bool TcpSocket::WaitWritable(int timeout_ms) {
  return IsOpen() && Wait(handle_, POLLOUT, timeout_ms);
}

void TcpSocket::Close() {
  if (handle_ >= 0) ::close(Fd(handle_));
  // Makes a second Close() harmless, as when the destructor follows a failed connect.
  handle_ = -1;
}

}  // namespace ledcfg
