// SPDX-License-Identifier: MIT
// A TCP connection to a serial device server, on the system's own sockets
// (the Windows Qt kit has no network module). Nothing here ever waits longer
// than it was told to: a connection is started, and then asked about.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace ledcfg {

// A server that vanished without closing (its power cut, a cable pulled) is
// given up after this long: keep-alive probes on an idle connection, and a
// limit on bytes that are never acknowledged.
inline constexpr int kDeadPeerMs = 30000;

// One address of a host, in the system's own form.
struct SocketAddress {
  QByteArray system;  // the sockaddr itself
  int family = 0;
  int protocol = 0;
  QString text;  // as people write it: 192.168.1.20, ::1
};

// Every address of host:port, in the order the system gives them, or the
// system's words for why there is none. `numeric_only` asks nothing of the
// network: an address written as numbers, or none. Otherwise it may block
// as long as the system's resolver takes.
std::variant<QList<SocketAddress>, QString> LookUpHost(const QString& host, quint16 port,
                                                       bool numeric_only);

// What kind of failure a connection met, beside the system's words.
enum class ConnectFailure { kNone, kRefused, kNoAnswer, kOther };

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Starts connecting to the address; false, with the system's words, when
  // no socket could be made or the system refused at once.
  [[nodiscard]] bool StartConnect(const SocketAddress& address, QString* error);
  // Whether the connection stands: nothing while it is still being made
  // (waiting at most `timeout_ms` for that to change), false with the
  // system's words when it failed, and the socket closed.
  [[nodiscard]] std::optional<bool> Connected(int timeout_ms, QString* error);
  bool IsOpen() const { return handle_ >= 0; }
  // For a notifier of the system's event loop.
  qintptr handle() const { return handle_; }

  // What the system takes now, without waiting: its count, or -1 when the
  // connection has broken.
  [[nodiscard]] qint64 Send(QByteArrayView bytes);
  // What has arrived, at most `most` bytes, without waiting (empty: nothing
  // yet); nothing once the server has closed the connection or it has broken.
  [[nodiscard]] std::optional<QByteArray> Receive(qsizetype most);
  // Of the bytes the system took from Send, how many the server has not
  // acknowledged yet; nothing where the system cannot tell.
  std::optional<qint64> Unacknowledged() const;
  // Waits at most `timeout_ms` for bytes to arrive (or the end), or room to send.
  bool WaitReadable(int timeout_ms);
  bool WaitWritable(int timeout_ms);
  void Close();
  // Of the last StartConnect or Connected that failed.
  ConnectFailure failure() const { return failure_; }

 private:
  qintptr handle_ = -1;
  ConnectFailure failure_ = ConnectFailure::kNone;
  qint64 taken_ = 0;  // bytes the system took from Send on this connection
};

}  // namespace ledcfg
