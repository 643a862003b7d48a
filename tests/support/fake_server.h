// SPDX-License-Identifier: MIT
// A device server of the tests' own, for what a real one does only when
// something is wrong: it speaks and closes, greets with old bus bytes,
// takes bytes in and never confirms them, or never reads at all. It runs in
// a thread of its own (an opening waits for the server) on the loopback
// address, and serves the connections it takes one after another.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ledcfg::testing {

// The COM-PORT-OPTION taken and 9600,n,8,1 confirmed, as a server says it.
QByteArray AgreeingGreeting();
// The answer to a question about the far port's speed: 9600 bit/s.
QByteArray SpeedAnswer();

class FakeServer {
 public:
  // How one connection is served: Way().Greeting(…).Closes() and so on.
  struct Connection {
    QByteArray greeting;         // sent as soon as the connection is taken
    bool closes = false;         // closed right after the greeting
    bool reads = true;           // false: takes nothing in, ever
    bool waits_to_read = false;  // takes nothing in until StartReading()
    bool confirms = true;        // answers the COM-PORT-OPTION's questions
    int answers = 1;             // times each question is answered
    int greets_after_ms = 0;
    QByteArray reply;         // sent once the first bytes from the client came
    QByteArray close_on;      // closed once these bytes came, unanswered
    int closes_after_ms = 0;  // that long after they came

    Connection& Greeting(const QByteArray& bytes) { return greeting = bytes, *this; }
    Connection& Closes() { return closes = true, *this; }
    Connection& NeverReads() { return reads = false, *this; }
    Connection& ReadsWhenTold() { return waits_to_read = true, *this; }
    Connection& NeverConfirms() { return confirms = false, *this; }
    Connection& AnswersTwice() { return answers = 2, *this; }
    Connection& GreetsAfter(int ms) { return greets_after_ms = ms, *this; }
    Connection& Replies(const QByteArray& bytes) { return reply = bytes, *this; }
    Connection& ClosesOn(const QByteArray& bytes, int after_ms = 0) {
      return close_on = bytes, closes_after_ms = after_ms, *this;
    }
  };
  static Connection Way() { return {}; }
  // The COM-PORT-OPTION taken and the line confirmed, then bus bytes.
  static Connection Agreeing() { return Way().Greeting(AgreeingGreeting()); }
  // The connections in turn; the last one's way serves every one after it.
  // `telnet` gives the address as rfc2217://, else tcp://; `ipv6` listens on
  // ::1 instead of 127.0.0.1.
  explicit FakeServer(QList<Connection> plan, bool telnet = true, bool ipv6 = false);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  quint16 port() const { return port_; }
  QString Address() const;
  // Every byte the clients sent, over all connections.
  QByteArray Received();
  qsizetype ReceivedSize();
  // A connection that ReadsWhenTold() takes bytes in from now on.
  void StartReading() { read_now_ = true; }
  int Connections() const { return connections_; }
  // Sends to the client once there is one (after its greeting); false when
  // none came within 10 s or it is gone.
  bool Send(const QByteArray& bytes);
  // Ends the client's connection, as a server that stops does.
  void CloseClient();

 private:
  void Serve();
  void ServeOne(int client, const Connection& way);

  QList<Connection> plan_;
  bool telnet_;
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> read_now_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  int client_ = -1;  // the one being served, once greeted
  bool close_client_ = false;
  QByteArray received_;
  std::thread thread_;
};

}  // namespace ledcfg::testing
