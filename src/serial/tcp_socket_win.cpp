// SPDX-License-Identifier: MIT
// winsock2.h brings windows.h with it; included first, windows.h would bring
// the old Winsock 1, and the others need its types.
#include <winsock2.h>
// After it.
#include <mstcpip.h>
#include <ws2tcpip.h>

#include "serial/tcp_socket.h"

// MinGW's headers lack these; the values are Windows' own (ws2ipdef.h).
#ifndef TCP_KEEPCNT
#define TCP_KEEPCNT 16
#endif
#ifndef TCP_MAXRT
#define TCP_MAXRT 5
#endif
#ifndef SIO_TCP_INFO
#define SIO_TCP_INFO _WSAIORW(IOC_VENDOR, 39)
#endif

namespace ledcfg {
namespace {

SOCKET Socket(qintptr handle) { return SOCKET(handle); }

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool Wait(qintptr handle, bool for_reading, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(Socket(handle), &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(Socket(handle), &failed);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // A connection that failed shows in the third set on Windows, not as
  // writable.
  const int ready = select(0, for_reading ? &set : nullptr, for_reading ? nullptr : &set,
                           for_reading ? nullptr : &failed, &limit);
  return ready > 0;
}

QString SystemWords(int error) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  QString words = size ? QString::fromWCharArray(text, int(size)).trimmed()
                       : QStringLiteral("error %1").arg(error);
  LocalFree(text);
  return words;
}

QString TextOf(const sockaddr* address, int size) {
  wchar_t text[64] = {};
  DWORD length = DWORD(std::size(text));
  // The port is left out: the address is all that is shown.
  SOCKADDR_STORAGE copy{};
  memcpy(&copy, address, size_t(size));
  if (copy.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&copy)->sin6_port = 0;
  } else {
    reinterpret_cast<sockaddr_in*>(&copy)->sin_port = 0;
  }
  if (WSAAddressToStringW(reinterpret_cast<sockaddr*>(&copy), DWORD(size), nullptr, text,
                          &length) != 0) {
    return {};
  }
  return QString::fromWCharArray(text);
}

// An idle connection is probed after 10 s and every 5 s after that; four
// probes unanswered, or bytes unacknowledged for as long, end it. The count
// of probes and the limit need Windows 10 1703; older ones keep their own.
void KeepAlive(SOCKET s) {
  tcp_keepalive values{1, 10000, 5000};
  DWORD returned = 0;
  WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr);
  const DWORD probes = (kDeadPeerMs / 1000 - 10) / 5;
  setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char*>(&probes), sizeof probes);
  const DWORD limit_s = kDeadPeerMs / 1000;
  setsockopt(s, IPPROTO_TCP, TCP_MAXRT, reinterpret_cast<const char*>(&limit_s), sizeof limit_s);
}

// TCP_INFO_v0 of Windows 10 1703, field by field as the system lays it out:
// MinGW declares it only for builds that require that version.
struct TcpInfo {
  INT32 state;
  ULONG mss;
  ULONG64 connection_time_ms;
  BOOLEAN timestamps_enabled;
  ULONG rtt_us;
  ULONG min_rtt_us;
  ULONG bytes_in_flight;
  ULONG cwnd;
  ULONG snd_wnd;
  ULONG rcv_wnd;
  ULONG rcv_buf;
  ULONG64 bytes_out;
  ULONG64 bytes_in;
  ULONG bytes_reordered;
  ULONG bytes_retrans;
  ULONG fast_retrans;
  ULONG dup_acks_in;
  ULONG timeout_episodes;
  UCHAR syn_retrans;
};

ConnectFailure KindOf(int error) {
  switch (error) {
    case WSAECONNREFUSED:
      return ConnectFailure::kRefused;
    case WSAETIMEDOUT:
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
    case WSAEHOSTDOWN:
      return ConnectFailure::kNoAnswer;
    default:
      return ConnectFailure::kOther;
  }
}

}  // namespace

std::variant<QList<SocketAddress>, QString> LookUpHost(const QString& host, quint16 port,
                                                       bool numeric_only) {
  if (!StartWinsock()) return SystemWords(WSAGetLastError());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (numeric_only ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (lookup != 0) return SystemWords(lookup);
  QList<SocketAddress> addresses;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    addresses.append({QByteArray(reinterpret_cast<const char*>(a->ai_addr), int(a->ai_addrlen)),
                      a->ai_family, a->ai_protocol, TextOf(a->ai_addr, int(a->ai_addrlen))});
  }
  freeaddrinfo(found);
  return addresses;
}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::StartConnect(const SocketAddress& address, QString* error) {
  Close();
  failure_ = ConnectFailure::kOther;
  if (!StartWinsock()) {
    *error = SystemWords(WSAGetLastError());
    return false;
  }
  const SOCKET s = socket(address.family, SOCK_STREAM, address.protocol);
  if (s == INVALID_SOCKET) {
    *error = SystemWords(WSAGetLastError());
    return false;
  }
  failure_ = ConnectFailure::kNone;
  u_long non_blocking = 1;
  ioctlsocket(s, FIONBIO, &non_blocking);
  // A frame goes out at once, not held back for more bytes.
  const BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  KeepAlive(s);
  const int started = connect(s, reinterpret_cast<const sockaddr*>(address.system.constData()),
                              int(address.system.size()));
  const int why = WSAGetLastError();
  handle_ = qintptr(s);
  taken_ = 0;
  if (started != 0 && why != WSAEWOULDBLOCK) {
    *error = SystemWords(why);
    failure_ = KindOf(why);
    Close();
    return false;
  }
  return true;
}

std::optional<bool> TcpSocket::Connected(int timeout_ms, QString* error) {
  if (!IsOpen()) return false;
  if (!Wait(handle_, false, timeout_ms)) return std::nullopt;
  int failure = 0;
  int size = sizeof failure;
  if (getsockopt(Socket(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size) !=
      0) {
    failure = WSAGetLastError();
  }
  if (failure == 0) return true;
  *error = SystemWords(failure);
  failure_ = KindOf(failure);
  Close();
  return false;
}

qint64 TcpSocket::Send(QByteArrayView bytes) {
  if (!IsOpen()) return -1;
  const int sent = send(Socket(handle_), bytes.data(), int(bytes.size()), 0);
  if (sent >= 0) {
    taken_ += sent;
    return sent;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

std::optional<QByteArray> TcpSocket::Receive(qsizetype most) {
  if (!IsOpen()) return std::nullopt;
  QByteArray received;
  char chunk[4096];
  while (received.size() < most) {
    const int room = int(qMin<qsizetype>(sizeof chunk, most - received.size()));
    const int n = recv(Socket(handle_), chunk, room, 0);
    if (n > 0) {
      received.append(chunk, n);
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return received;
    // Ended by the server (0) or broken: what came before it is given first.
    if (!received.isEmpty()) return received;
    return std::nullopt;
  }
  return received;
}

std::optional<qint64> TcpSocket::Unacknowledged() const {
  if (!IsOpen()) return std::nullopt;
  // What was taken and has not left yet, and what left and is not
  // acknowledged: Windows 10 1703 and later tell both.
  DWORD version = 0;
  TcpInfo info{};
  DWORD returned = 0;
  if (WSAIoctl(Socket(handle_), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info,
               &returned, nullptr, nullptr) != 0 ||
      returned < sizeof info) {
    return std::nullopt;
  }
  return qMax<qint64>(0, taken_ - qint64(info.bytes_out)) + qint64(info.bytes_in_flight);
}

bool TcpSocket::WaitReadable(int timeout_ms) { return IsOpen() && Wait(handle_, true, timeout_ms); }

bool TcpSocket::WaitWritable(int timeout_ms) {
  return IsOpen() && Wait(handle_, false, timeout_ms);
}

void TcpSocket::Close() {
  if (handle_ != -1) closesocket(Socket(handle_));
  handle_ = -1;
}

}  // namespace ledcfg
