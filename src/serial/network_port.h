// SPDX-License-Identifier: MIT
// A bus reached through a serial device server on the network, as a port:
// rfc2217://HOST:PORT speaks Telnet with the COM-PORT-OPTION, which also sets
// the far port to the line's settings; tcp://HOST:PORT carries the bus bytes
// as they are, and the far port keeps whatever the server was set to.
#pragma once

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <memory>
#include <optional>

#include "serial/line_settings.h"
#include "serial/rfc2217.h"
#include "serial/serial_port.h"
#include "serial/tcp_socket.h"

namespace ledcfg {

// How long a connection, and then the far port's settings, may take.
inline constexpr int kServerAnswerMs = 3000;

struct NetworkAddress {
  bool telnet = false;  // rfc2217://, else tcp://
  QString host;
  quint16 port = 0;
};

// Whether the name is meant as a device server's address (it starts with
// rfc2217:// or tcp://), well-formed or not.
bool IsNetworkAddress(const QString& name);
// Nothing when the address is malformed; ParseProblem says why.
std::optional<NetworkAddress> ParseNetworkAddress(const QString& name);
QString NetworkAddressProblem(const QString& name);

class NetworkPort : public SerialPort {
  Q_OBJECT

 public:
  explicit NetworkPort(QObject* parent = nullptr);
  ~NetworkPort() override;

  // A device server has no port numbers: only its address is opened.
  bool SelectPort(int number) override;
  bool SelectDevice(const QString& device) override;
  bool ApplySettings(QStringView settings) override;
  // Waits at most kServerAnswerMs for the connection and as long again for
  // the far port's settings. No such host, no server there, or no answer:
  // missing (it may come back); a server that will not set the far port as
  // asked: refused.
  OpenOutcome Open() override;
  QString OpenError() const override { return open_error_; }
  QString DeviceName() const override { return address_; }
  QString ChosenDevice() const override { return address_; }
  void Close() override;
  bool IsOpen() const override { return socket_.IsOpen(); }
  bool SetSendThreshold(int level) override;
  bool SetReceiveThreshold(int level) override;
  bool ClearInput() override;
  bool Write(const QByteArray& bytes) override;
  bool DiscardOutput() override;
  qint64 BytesToSend() const override { return IsOpen() ? to_send_.size() : 0; }
  std::optional<int> BytesWaiting() const override;
  std::optional<QByteArray> Read(int count) override;
  void TakeInReceived() override;
  bool WaitForSent(int timeout_ms) override;

 private:
  OpenOutcome Connect(const NetworkAddress& address);
  OpenOutcome SetFarPort();
  // Takes in what the server sent; false once the connection has ended.
  bool TakeIn();
  // False when the connection has broken.
  bool Send(const QByteArray& bytes);
  bool Flush();

  TcpSocket socket_;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
  std::optional<ComPortClient> telnet_;
  LineSettings settings_;
  QString address_;
  QString open_error_;
  QByteArray received_;   // bus bytes not yet read
  QByteArray to_send_;    // bytes for the connection the system has not taken yet
  bool started_ = false;  // the system has taken part of them
};

// Whether a device server answers at an address, asked without waiting: a
// connection is started at one call and looked at on the next, about a second
// later; it is closed again at once.
class ServerProbe {
 public:
  bool Answers(const QString& address);
  // No connection is left being made.
  void Stop();

 private:
  TcpSocket socket_;
  QElapsedTimer trying_;
};

}  // namespace ledcfg
