// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "serial/tcp_socket.h"

namespace ledcfg {
namespace {

// Runs a TCP connection on Linux's non-blocking sockets. LookUpHost turns a host and port into
// addresses, StartConnect begins a connection to one of them, and Connected is then asked until it
// gives true or false. Sending, receiving and waiting share handle_, where -1 means closed. A
// failed connecting attempt closes the socket itself, while Send and Receive only report a broken
// connection and leave the descriptor held until Close.
int Fd(qintptr handle) { return int(handle); }

// True also when poll reports an error or a hang-up, which it does unasked, so the caller learns
// what happened from its next socket call.
bool Wait(qintptr handle, short events, int timeout_ms) {
  pollfd p{Fd(handle), events, 0};
  int ready;
  do {
    ready = poll(&p, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

QString SystemWords(int error) { return QString::fromLocal8Bit(strerror(error)); }

ConnectFailure KindOf(int error) {
  switch (error) {
    case ECONNREFUSED:
      return ConnectFailure::kRefused;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
      return ConnectFailure::kNoAnswer;
    default:
      return ConnectFailure::kOther;
  }
}

QString TextOf(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* where =
      address->sa_family == AF_INET6
          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
          : &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  // For a family it does not know, inet_ntop writes nothing, and the zeroed buffer gives an empty
  // text.
  inet_ntop(address->sa_family, where, text, sizeof text);
  return QString::fromLatin1(text);
}

// An idle connection is probed after 10 s and every 5 s after that; four
// probes unanswered, or bytes unacknowledged for as long, end it.
void KeepAlive(int fd) {
  const int on = 1;
  const int idle_s = 10;
  const int interval_s = 5;
  // With kDeadPeerMs at 30000 this is (30 - 10) / 5 = 4 probes, so 10 s idle and 4 times 5 s make
  // up the 30 s. A limit under 15000 would leave no probe.
  const int probes = (kDeadPeerMs / 1000 - idle_s) / interval_s;
  const unsigned int user_timeout_ms = kDeadPeerMs;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof idle_s);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_s, sizeof interval_s);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof user_timeout_ms);
}

}  // namespace

std::variant<QList<SocketAddress>, QString> LookUpHost(const QString& host, quint16 port,
                                                       bool numeric_only) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (numeric_only ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (lookup != 0) {
    // Only EAI_SYSTEM leaves its reason in errno; the other codes have their own texts.
    return lookup == EAI_SYSTEM ? SystemWords(errno) : QString::fromLocal8Bit(gai_strerror(lookup));
  }
  QList<SocketAddress> addresses;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    // The sockaddr is copied by its length, since freeaddrinfo below releases the list it lies in.
    addresses.append({QByteArray(reinterpret_cast<const char*>(a->ai_addr), int(a->ai_addrlen)),
                      a->ai_family, a->ai_protocol, TextOf(a->ai_addr)});
  }
  freeaddrinfo(found);
  return addresses;
}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::StartConnect(const SocketAddress& address, QString* error) {
  Close();
  failure_ = ConnectFailure::kNone;
  const int fd =
      socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
  if (fd < 0) {
    *error = SystemWords(errno);
    failure_ = ConnectFailure::kOther;
    return false;
  }
  // A frame goes out at once, not held back for more bytes.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  KeepAlive(fd);
  const int started = connect(fd, reinterpret_cast<const sockaddr*>(address.system.constData()),
                              socklen_t(address.system.size()));
  const int why = errno;
  // Stored before the result is looked at, so that Close releases the descriptor on failure too.
  handle_ = fd;
  taken_ = 0;
  // EINPROGRESS is the usual result on a non-blocking socket: the attempt goes on, and Connected
  // tells how it ends.
  if (started != 0 && why != EINPROGRESS) {
    *error = SystemWords(why);
    failure_ = KindOf(why);
    Close();
    return false;
  }
  return true;
}

std::optional<bool> TcpSocket::Connected(int timeout_ms, QString* error) {
  if (!IsOpen()) return false;
  // The socket turns writable when the attempt ends either way; SO_ERROR then tells success (0)
  // from failure.
  if (!Wait(handle_, POLLOUT, timeout_ms)) return std::nullopt;
  int failure = 0;
  socklen_t size = sizeof failure;
  if (getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
  if (failure == 0) return true;
  *error = SystemWords(failure);
  failure_ = KindOf(failure);
  Close();
  return false;
}

qint64 TcpSocket::Send(QByteArrayView bytes) {
  if (!IsOpen()) return -1;
  // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE would
  // by default end the program.
  const ssize_t sent = send(Fd(handle_), bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
  if (sent >= 0) {
    taken_ += sent;
    return sent;
  }
  // 0 means that nothing was taken for now, so the caller still has all the bytes to send.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

std::optional<QByteArray> TcpSocket::Receive(qsizetype most) {
  if (!IsOpen()) return std::nullopt;
  QByteArray received;
  char chunk[4096];
  while (received.size() < most) {
    const size_t room = size_t(qMin<qsizetype>(sizeof chunk, most - received.size()));
    const ssize_t n = recv(Fd(handle_), chunk, room, 0);
    if (n > 0) {
      received.append(chunk, n);
      // Acknowledged at once, not after the system's delay: a server with
      // Nagle's algorithm on (ser2net as installed) holds its next answer
      // back until the last one is acknowledged, 40 ms a frame. The system
      // drops the setting again after a while, so it is set at every read.
      const int on = 1;
      setsockopt(Fd(handle_), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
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

std::optional<qint64> TcpSocket::Unacknowledged() const {
  if (!IsOpen()) return std::nullopt;
  // Linux counts what is not yet sent and what is sent but not acknowledged.
  int queued = 0;
  if (ioctl(Fd(handle_), SIOCOUTQ, &queued) != 0) return std::nullopt;
  return qMax(queued, 0);
}

bool TcpSocket::WaitReadable(int timeout_ms) {
  return IsOpen() && Wait(handle_, POLLIN, timeout_ms);
}

bool TcpSocket::WaitWritable(int timeout_ms) {
  return IsOpen() && Wait(handle_, POLLOUT, timeout_ms);
}

void TcpSocket::Close() {
  if (handle_ >= 0) ::close(Fd(handle_));
  // Makes a second Close do nothing, so a descriptor number the system has since reused is not
  // closed.
  handle_ = -1;
}

}  // namespace ledcfg
