// SPDX-License-Identifier: MIT
// A bus reached through a serial device server on the network, as a port:
// rfc2217://HOST:PORT speaks Telnet with the COM-PORT-OPTION, which also sets
// the far port to the line's settings; tcp://HOST:PORT carries the bus bytes
// as they are, and the far port keeps whatever the server was set to.
//
// A server is believed only for what it confirmed: a frame is on its way to
// the bus once the server has acknowledged every byte of it (over RFC 2217,
// answered a question sent after it) and the connection still stands; a
// server's own words (a refusal, a greeting) are never taken for bus bytes.
#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLatin1StringView>
#include <QSocketNotifier>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "serial/line_settings.h"
#include "serial/rfc2217.h"
#include "serial/serial_port.h"
#include "serial/tcp_socket.h"

namespace ledcfg {

// How long a device server may take to answer: its name looked up and the
// connection made, and then again the far port's settings.
inline constexpr int kServerAnswerMs = 3000;

// How a device server carries the bus, and so what it can confirm.
enum class ServerTransport {
  // Telnet with the COM-PORT-OPTION: the far port is set to the line, and
  // an answer to a question asked after a frame says the server read it.
  kRfc2217,
  // The bus bytes as they are: nothing is confirmed, and the far port keeps
  // the server's settings.
  kRaw,
};

// Over tcp:// nothing confirms a frame; a server that refuses it (its port
// held by another client, its device missing) says so and closes a moment
// after it took the connection. This long is waited for that after the last
// frame before all is said to have gone well.
inline constexpr int kRawServerSettleMs = 200;

// The kinds of device server, by how the address starts.
struct ServerScheme {
  QLatin1StringView prefix;
  ServerTransport transport;
  int settle_ms;  // after the last frame; 0 where each frame was confirmed
  const char* about;
};
inline constexpr ServerScheme kServerSchemes[] = {
    {QLatin1StringView("rfc2217://"), ServerTransport::kRfc2217, 0,
     "RFC 2217: the far port is set to the line"},
    {QLatin1StringView("tcp://"), ServerTransport::kRaw, kRawServerSettleMs,
     "raw TCP: the far port keeps the server's settings"},
};

struct NetworkAddress {
  const ServerScheme* scheme = nullptr;
  QString host;
  quint16 port = 0;
};

// Whether the name is meant as a device server's address (it starts with
// one of the schemes), well-formed or not.
bool IsNetworkAddress(const QString& name);
// Nothing when the address is malformed; NetworkAddressProblem says why.
[[nodiscard]] std::optional<NetworkAddress> ParseNetworkAddress(const QString& name);
QString NetworkAddressProblem(const QString& name);

// The addresses of a host, looked up away from the event loop: a slow
// resolver never holds up the window or a request to end. An address
// written as numbers is there at once.
class HostLookup {
 public:
  using Result = std::variant<QList<SocketAddress>, QString>;
  void Start(const QString& host, quint16 port);
  // Nothing while the system is still looking (or nothing was started).
  std::optional<Result> Found() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class NetworkPort : public SerialPort {
  Q_OBJECT

 public:
  explicit NetworkPort(QObject* parent = nullptr);
  ~NetworkPort() override;

  // A device server has no port numbers: only its address is opened.
  bool SelectPort(int number) override;
  bool SelectDevice(const QString& device) override;
  // A server is chosen by its address alone: it has no numbered ports.
  bool SetStandIn(const QString&) override { return false; }
  bool ApplySettings(QStringView settings) override;
  // Looks the name up, tries each of its addresses in turn and greets the
  // server, all within kServerAnswerMs, and as long again for the far
  // port's settings; a server that speaks and closes (its port held by
  // another connection for a moment) is asked again for a second.
  // Meanwhile the program's events go on, and a request to end, or Close,
  // abandons it. No such host, no server there, or no answer: missing (it
  // may come back); a server that will not set the far port as asked, or
  // says why not: refused.
  OpenOutcome Open() override;
  QString OpenError() const override { return open_error_; }
  QString LossReason() const override { return loss_; }
  ServerTrouble OpenTrouble() const override { return trouble_; }
  QString ServerWords() const override { return server_words_; }
  QString DeviceName() const override { return address_; }
  QString ChosenDevice() const override { return address_; }
  void Close() override;
  bool IsOpen() const override { return socket_.IsOpen() && !opening_; }
  bool ClearInput() override;
  bool Write(const QByteArray& bytes) override;
  bool DiscardOutput() override;
  // Bytes of written frames that the server has not confirmed yet.
  qint64 BytesToSend() const override;
  std::optional<int> BytesWaiting() const override;
  std::optional<QByteArray> Read(int count) override;
  void TakeInReceived() override;
  bool WaitForSent(int timeout_ms) override;
  bool StillOpen() override;
  bool TellsWhatWasTaken() const override;

 private:
  enum class Waited { kReady, kTimeUp, kAbandoned };
  // One frame on its way, until the server has confirmed it.
  struct Pending {
    qint64 bus_bytes;  // the frame's own bytes
    qint64 wire_end;   // how many bytes the connection carries up to its end
    int question;      // over RFC 2217: the question whose answer confirms it
  };

  OpenOutcome OpenWithin(const NetworkAddress& address, const QDeadlineTimer& budget);
  OpenOutcome LookUp(const NetworkAddress& address, const QDeadlineTimer& budget,
                     QList<SocketAddress>* found);
  OpenOutcome ConnectToAny(const QList<SocketAddress>& addresses, const QDeadlineTimer& budget);
  OpenOutcome SetFarPort();
  OpenOutcome WaitForQuiet();
  // The server ended the connection while it was being greeted.
  OpenOutcome EndedWhileGreeted();
  // Waits for the socket (or, with `socket` false, only for the time) while
  // the program's events go on.
  Waited Await(bool socket, bool for_writing, const QDeadlineTimer& deadline);
  void MakeNotifiers();
  // Takes in what the server sent; false once the connection has ended.
  bool TakeIn();
  // False when the connection has broken.
  bool Send(const QByteArray& bytes);
  // Keeps what the server says while it is set up, up to what is quoted.
  void KeepWords(QByteArrayView said);
  bool Flush();
  // The connection has ended or broken: closed now, said from the event loop.
  void Broke(const QString& why);
  void DropConfirmed();
  bool Confirmed(const Pending& frame) const;

  // What one connection holds: each try at an opening starts from none.
  struct Connection {
    std::optional<ComPortClient> telnet;  // over RFC 2217
    QByteArray received;                  // bus bytes not yet read
    QByteArray words;                     // what the server said before the connection was usable
    QByteArray to_send;                   // bytes for the connection the system has not taken yet
    bool started = false;                 // the system has taken part of them
    qint64 wire_given = 0;                // bytes given to the connection, to_send included
    qint64 wire_taken = 0;                // of them, taken by the system
    std::deque<Pending> pending;
    int questions = 0;
    bool ended_while_greeted = false;
  };

  TcpSocket socket_;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
  LineSettings settings_;
  QString address_;
  QString open_error_;
  ServerTrouble trouble_ = ServerTrouble::kNone;
  QString server_words_;
  QString loss_;
  Connection now_;
  bool opening_ = false;
  bool abandoned_ = false;
};

// Whether a device server takes a connection at an address, asked without
// waiting: a call starts a try (the name looked up, a connection started),
// and each try is judged by its own outcome, never dropped for its age
// while it may still succeed: `settled` is called as soon as the system
// tells how it ended, and the next call says so. A connection made is
// closed again at once. Each of the name's addresses is tried in turn.
class ServerProbe {
 public:
  explicit ServerProbe(std::function<void()> settled = {});
  ~ServerProbe();
  bool Answers(const QString& address);
  // No connection is left being made.
  void Stop();

 private:
  void Start(const SocketAddress& address);

  std::function<void()> settled_;
  QString address_;
  HostLookup lookup_;
  qsizetype next_ = 0;
  TcpSocket socket_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QElapsedTimer trying_;
};

}  // namespace ledcfg
