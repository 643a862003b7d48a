// SPDX-License-Identifier: MIT
// winsock2.h brings windows.h with it; included first, windows.h would bring
// the old Winsock 1.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "serial/tcp_socket.h"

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

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::StartConnect(const QString& host, quint16 port, QString* error) {
  Close();
  if (!StartWinsock()) {
    *error = SystemWords(WSAGetLastError());
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (lookup != 0) {
    *error = SystemWords(lookup);
    return false;
  }
  const SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (s == INVALID_SOCKET) {
    *error = SystemWords(WSAGetLastError());
    freeaddrinfo(found);
    return false;
  }
  u_long non_blocking = 1;
  ioctlsocket(s, FIONBIO, &non_blocking);
  // A frame goes out at once, not held back for more bytes.
  const BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  const int started = connect(s, found->ai_addr, int(found->ai_addrlen));
  const int why = WSAGetLastError();
  freeaddrinfo(found);
  handle_ = qintptr(s);
  if (started != 0 && why != WSAEWOULDBLOCK) {
    *error = SystemWords(why);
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
  Close();
  return false;
}

qint64 TcpSocket::Send(QByteArrayView bytes) {
  if (!IsOpen()) return -1;
  const int sent = send(Socket(handle_), bytes.data(), int(bytes.size()), 0);
  if (sent >= 0) return sent;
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

bool TcpSocket::WaitReadable(int timeout_ms) { return IsOpen() && Wait(handle_, true, timeout_ms); }

bool TcpSocket::WaitWritable(int timeout_ms) {
  return IsOpen() && Wait(handle_, false, timeout_ms);
}

void TcpSocket::Close() {
  if (handle_ != -1) closesocket(Socket(handle_));
  handle_ = -1;
}

}  // namespace ledcfg
