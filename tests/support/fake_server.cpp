// SPDX-License-Identifier: MIT
#include "support/fake_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace ledcfg::testing {
namespace {

// Plays a scripted TCP peer: the constructor opens a listening socket and starts one thread, which
// accepts clients in turn and serves each by its entry in the plan. The test's thread and the
// serving thread share client_, close_client_ and received_ under mutex_, and the flags and the
// connection count as atomics. client_ is set only once the greeting has been sent, and changed_
// then wakes a waiting Send().
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

// The client asks the far port's speed; a confirming server answers 9600.
const QByteArray kSpeedQuestion = Bytes({255, 250, 44, 1, 0, 0, 0, 0, 255, 240});
// The speed is four bytes, high byte first: 0x25 0x80 is 9600. The code 101 is the question's 1
// plus 100.
const QByteArray kSpeedAnswer = Bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240});

int Listen(bool ipv6, quint16* port) {
  const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  sockaddr_storage storage{};
  socklen_t size;
  if (ipv6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
    address->sin6_family = AF_INET6;
    address->sin6_addr = in6addr_loopback;
    size = sizeof *address;
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&storage);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size = sizeof *address;
  }
  // The port is still 0 in the zeroed address, so the system picks a free one; getsockname() reads
  // it back into the same storage.
  bind(fd, reinterpret_cast<sockaddr*>(&storage), size);
  listen(fd, 8);
  getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &size);
  *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return fd;
}

bool SendAll(int fd, const QByteArray& bytes) {
  // MSG_NOSIGNAL makes a send to a client that has gone fail, where SIGPIPE would end the test
  // program.
  return send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

}  // namespace

QByteArray SpeedAnswer() { return kSpeedAnswer; }

QByteArray AgreeingGreeting() {
  return Bytes({255, 253, 44,  255, 250, 44,  101, 0,   0,  0x25, 0x80, 255, 240, 255,
                250, 44,  102, 8,   255, 240, 255, 250, 44, 103,  1,    255, 240, 255,
                250, 44,  104, 1,   255, 240, 255, 250, 44, 105,  1,    255, 240});
}

FakeServer::FakeServer(QList<Connection> plan, bool telnet, bool ipv6)
    : plan_(std::move(plan)), telnet_(telnet) {
  listener_ = Listen(ipv6, &port_);
  // Started last: the thread uses listener_ and plan_, and a client can connect as soon as the
  // constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

FakeServer::~FakeServer() {
  done_ = true;
  // Wakes the thread out of a blocking accept(). The descriptor is closed only after the join, so
  // its number cannot be reused while the thread may still accept on it.
  shutdown(listener_, SHUT_RDWR);
  changed_.notify_all();
  thread_.join();
  close(listener_);
}

QString FakeServer::Address() const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(telnet_ ? "rfc2217" : "tcp").arg(port_);
}

QByteArray FakeServer::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

qsizetype FakeServer::ReceivedSize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_.size();
}

bool FakeServer::Send(const QByteArray& bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return client_ >= 0; })) {
    return false;
  }
  // Sent with the lock held: the serving thread must take it to reset client_ before closing, so
  // the descriptor stays open during the send.
  return SendAll(client_, bytes);
}

void FakeServer::CloseClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  close_client_ = true;
}

void FakeServer::Serve() {
  while (!done_) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    const int number = connections_++;
    // With a plan of two, connections 0 and 1 get entries 0 and 1, and connection 2 gets entry 1
    // again. The plan needs at least one entry.
    ServeOne(client, plan_[qMin<qsizetype>(number, plan_.size() - 1)]);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      client_ = -1;
      // A request to close ends with its connection and does not carry over to the next.
      close_client_ = false;
    }
    close(client);
  }
}

void FakeServer::ServeOne(int client, const Connection& way) {
  // As a box that opens its serial port only once the connection is taken.
  if (way.greets_after_ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(way.greets_after_ms));
  }
  SendAll(client, way.greeting);
  if (way.closes) return;
  {
    // Ready for the test's own bytes only now: they come after the greeting.
    std::lock_guard<std::mutex> lock(mutex_);
    client_ = client;
  }
  changed_.notify_all();
  QByteArray taken;  // on this connection
  int asked = 0;
  int answered = 0;
  bool replied = false;
  char chunk[4096];
  while (!done_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (close_client_) return;
    }
    const bool reads = way.reads && (!way.waits_to_read || read_now_);
    // With no events asked for, poll() only paces the loop, and the client's bytes stay in the
    // socket buffers.
    pollfd p{client, short(reads ? POLLIN : 0), 0};
    if (poll(&p, 1, 20) <= 0 || !reads) continue;
    const ssize_t n = recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    taken.append(chunk, n);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(chunk, n);
    }
    // Searches everything taken on this connection, so bytes split over two reads are still found.
    if (!way.close_on.isEmpty() && taken.contains(way.close_on)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(way.closes_after_ms));
      return;
    }
    if (!way.reply.isEmpty() && !replied) {
      replied = true;
      SendAll(client, way.reply);
    }
    // Only where the new bytes can have made a question: a flood is
    // looked through once.
    for (qsizetype at = qMax<qsizetype>(0, taken.size() - n - kSpeedQuestion.size() + 1);
         (at = taken.indexOf(kSpeedQuestion, at)) >= 0; at += kSpeedQuestion.size()) {
      // With 25 bytes taken, 5 of them new, the search starts at 11: a question there ends on the
      // first new byte, and one counted before starts earlier.
      ++asked;
    }
    for (; way.confirms && answered < asked; ++answered) {
      SendAll(client, kSpeedAnswer.repeated(way.answers));
    }
  }
}

}  // namespace ledcfg::testing
