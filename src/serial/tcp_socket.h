// SPDX-License-Identifier: MIT
// A TCP connection to a serial device server, on the system's own sockets
// (the Windows Qt kit has no network module). Nothing here ever waits longer
// than it was told to: a connection is started, and then asked about.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace ledcfg {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Starts connecting to host:port; false, with the system's words, when
  // the host has no address or no socket could be made.
  bool StartConnect(const QString& host, quint16 port, QString* error);
  // Whether the connection stands: nothing while it is still being made
  // (waiting at most `timeout_ms` for that to change), false with the
  // system's words when it failed, and the socket closed.
  std::optional<bool> Connected(int timeout_ms, QString* error);
  bool IsOpen() const { return handle_ >= 0; }
  // For a notifier of the system's event loop.
  qintptr handle() const { return handle_; }

  // What the system takes now, without waiting: its count, or -1 when the
  // connection has broken.
  qint64 Send(QByteArrayView bytes);
  // What has arrived, at most `most` bytes, without waiting (empty: nothing
  // yet); nothing once the server has closed the connection or it has broken.
  std::optional<QByteArray> Receive(qsizetype most);
  // Waits at most `timeout_ms` for bytes to arrive, or room to send.
  bool WaitReadable(int timeout_ms);
  bool WaitWritable(int timeout_ms);
  void Close();

 private:
  qintptr handle_ = -1;
};

}  // namespace ledcfg
