// SPDX-License-Identifier: MIT
// A bus reached through a serial device server: Debian's ser2net, started
// here on 127.0.0.1 with pseudo-terminals as its serial devices, over RFC 2217
// and raw TCP; and a small server of the test's own for what ser2net never
// does (refusing the line settings, odd Telnet traffic, no answer).
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "serial/device_port.h"
#include "serial/network_port.h"
#include "serial/port_watch.h"
#include "serial/serial_link.h"
#include "support/cpu_time.h"
#include "support/device_server.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::BoundToLoopback;
using ledcfg::testing::FreePort;
using ledcfg::testing::ProcessCpuMs;
using ledcfg::testing::PtyPair;
using ledcfg::testing::Ser2net;
using ledcfg::testing::SignalChild;
using ledcfg::testing::ThreadCpuMs;

namespace {

QByteArray EveryByteValue() {
  QByteArray bytes;
  for (int v = 0; v < 256; ++v) bytes += char(v);
  return bytes;
}

// A device server of the test's own, in a thread of its own (an opening
// waits for the server): it takes one connection, sends `script` at once
// and then what it is given, and keeps what the client sends, or takes in
// nothing.
class FakeServer {
 public:
  explicit FakeServer(QByteArray script, bool reads = true)
      : script_(std::move(script)), reads_(reads) {
    listener_ = BoundToLoopback(&port_);
    listen(listener_, 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    done_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  QString Address() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(port_); }
  QByteArray Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  bool Send(const QByteArray& bytes) {
    return client_ >= 0 &&
           send(client_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
  }

 private:
  void Serve() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    send(client, script_.constData(), size_t(script_.size()), MSG_NOSIGNAL);
    client_ = client;
    timeval tick{0, 50000};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    char chunk[256];
    while (!done_ && !reads_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done_) {
      const ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n == 0) break;
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(chunk, n);
      }
    }
    client_ = -1;
    close(client);
  }

  QByteArray script_;
  const bool reads_;
  std::atomic<int> client_{-1};
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  QByteArray received_;
  std::thread thread_;
};

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

// A server that takes the COM-PORT-OPTION and confirms 9600,n,8,1.
QByteArray Agreeing() {
  return Bytes({255, 253, 44,  255, 250, 44,  101, 0,   0,  0x25, 0x80, 255, 240, 255,
                250, 44,  102, 8,   255, 240, 255, 250, 44, 103,  1,    255, 240, 255,
                250, 44,  104, 1,   255, 240, 255, 250, 44, 105,  1,    255, 240});
}

QByteArray ReadFromLink(SerialLink& link, int count) {
  QByteArray read;
  const bool whole = QTest::qWaitFor(
      [&] {
        read += link.ReadReceived();
        return read.size() >= count;
      },
      20000);
  Q_UNUSED(whole);  // what came is compared by the caller
  return read;
}

}  // namespace

class TestDeviceServer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("ser2net").isEmpty(),
             "needs ser2net, as scripts/bootstrap.sh installs");
  }

  void EveryByteValuePassesBothWays_data() {
    QTest::addColumn<bool>("telnet");
    QTest::newRow("rfc2217") << true;
    QTest::newRow("tcp") << false;
  }
  void EveryByteValuePassesBothWays() {
    QFETCH(bool, telnet);
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    PtyPair& line = telnet ? telnet_line : raw_line;
    DevicePort port([&](int) { return telnet ? server.Telnet() : server.Raw(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QCOMPARE(link.DeviceName(), telnet ? server.Telnet() : server.Raw());
    QVERIFY(link.WriteStep(EveryByteValue()));
    QCOMPARE(line.Read(256), EveryByteValue());
    // 0xFF from the bus (noise, another talker) is one byte, not a command.
    QVERIFY(line.Write(EveryByteValue()));
    QCOMPARE(ReadFromLink(link, 256), EveryByteValue());
  }

  // The far port is set by RFC 2217 to 9600,n,8,1 whatever the server was set
  // to; over raw TCP it keeps the server's settings.
  void TheFarPortIsSetAsAsked() {
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    for (const QString& address : {server.Telnet(), server.Raw()}) {
      DevicePort port([&](int) { return address; });
      SerialLink link(port);
      link.OpenPort(1);
      QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
      QVERIFY(link.WriteStep("x"));
      PtyPair& line = address == server.Telnet() ? telnet_line : raw_line;
      QCOMPARE(line.Read(1), QByteArray("x"));
      const termios t = line.LineSettings();
      if (address == server.Telnet()) {
        QCOMPARE(cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(t.c_cflag & PARENB, tcflag_t(0));
        QCOMPARE(t.c_cflag & CSTOPB, tcflag_t(0));
        QCOMPARE(t.c_cflag & CRTSCTS, tcflag_t(0));
      } else {
        QCOMPARE(cfgetospeed(&t), speed_t(B115200));
      }
    }
  }

  // The server stopped is a lost port; started again, it is followed back
  // to and opened, as a USB adapter plugged in again.
  void AServerStartedAgainIsFollowed() {
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    DevicePort port([&](int) { return server.Telnet(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());
    QSignalSpy lost(&link, &SerialLink::ConnectionLost);
    server.Stop();
    QVERIFY(lost.wait(20000));
    QCOMPARE(link.lamp(), Lamp::kBlack);
    PortWatch watch;
    QSignalSpy appeared(&watch, &PortWatch::Appeared);
    QVERIFY(watch.Follow(IdentityOf(link.DeviceName()), link.DeviceName()));
    QTest::qWait(2 * PortWatch::kLookEveryMs);
    QCOMPARE(appeared.count(), 0);
    QVERIFY(server.Start());
    QVERIFY(appeared.wait(20000));
    QCOMPARE(appeared.first().first().toString(), server.Telnet());
    link.OpenDevice(appeared.first().first().toString());
    QVERIFY(link.IsOpen());
    QVERIFY(link.WriteStep("again"));
    QCOMPARE(telnet_line.Read(5), QByteArray("again"));
  }

  // The master module's answer comes back through the server: the simulator
  // is the bus behind it.
  void TheMasterModuleAnswersThroughTheServer() {
    QTemporaryDir dir;
    const QString bus = dir.filePath("bus");
    QProcess simulator;
    simulator.start(QStringLiteral(LEDCFG_CLI), {"simulate", "--link", bus});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bus), 20000);
    PtyPair raw_line;
    Ser2net server(bus, raw_line.device());
    QVERIFY(server.Start());
    QProcess cli;
    cli.start(QStringLiteral(LEDCFG_CLI), {"check", "--port", server.Telnet()});
    QVERIFY(cli.waitForFinished(20000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    QVERIFY(cli.readAllStandardOutput().startsWith("ok: the master module answered channel 23"));
    cli.start(QStringLiteral(LEDCFG_CLI), {"send", "--port", server.Telnet(), "master-read"});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(cli.readAllStandardOutput().contains("channel 23\n"));
    QVERIFY(SignalChild(simulator.processId(), SIGTERM));
    QVERIFY(simulator.waitForFinished(10000));
  }

  // monitor --follow over a device server that stops and starts again: the
  // loss and the return are said, and frames after it are read.
  void TheMonitorFollowsAServerBack() {
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    QProcess monitor;
    monitor.start(QStringLiteral(LEDCFG_CLI), {"monitor", "--port", server.Telnet(), "--follow"});
    // The far port is set to 9600 bit/s once the monitor is connected.
    QTRY_VERIFY_WITH_TIMEOUT(telnet_line.OpenedAt9600(), 20000);
    QByteArray said;
    auto wait_for = [&](const QByteArray& words) {
      return QTest::qWaitFor(
          [&] {
            said += monitor.readAllStandardOutput();
            return said.contains(words);
          },
          20000);
    };
    // 0xFF bytes of the bus (noise, another talker) reach it as they were.
    QVERIFY(telnet_line.Write(QByteArray::fromHex("FFFF41FF")));
    QVERIFY2(wait_for("FF FF 41 FF"), said.constData());
    QVERIFY(telnet_line.Write(QByteArray::fromHex("81C04332331A58")));
    QVERIFY2(wait_for("channel address=1 channel=23"), said.constData());
    server.Stop();
    QVERIFY2(wait_for("port lost: " + server.Telnet().toUtf8()), said.constData());
    QVERIFY(server.Start());
    // Back means connected and the far port set: the server has its device.
    QVERIFY2(wait_for("port back: " + server.Telnet().toUtf8()), said.constData());
    QVERIFY(telnet_line.Write(QByteArray::fromHex("82C04331321A5A")));
    QVERIFY2(wait_for("channel address=2 channel=12"), said.constData());
    QVERIFY(SignalChild(monitor.processId(), SIGTERM));
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitCode(), 0);
  }

  // A malformed address is refused before anything is opened.
  void AMalformedAddressIsNamed_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("says");
    QTest::newRow("no TCP port") << "rfc2217://127.0.0.1"
                                 << "no TCP port in rfc2217://127.0.0.1";
    QTest::newRow("no host") << "tcp://:4000"
                             << "no host in tcp://:4000";
    QTest::newRow("port 0") << "tcp://127.0.0.1:0"
                            << "is not a number from 1 to 65535";
  }
  void AMalformedAddressIsNamed() {
    QFETCH(QString, port);
    QFETCH(QString, says);
    QProcess cli;
    cli.start(QStringLiteral(LEDCFG_CLI), {"send", "--port", port, "master-read"});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 2);
    QVERIFY2(QString::fromUtf8(cli.readAllStandardError()).contains(says), qPrintable(says));
  }

  void Refusals_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("says");
    QTest::newRow("another speed")
        << Bytes({255, 253, 44, 255, 250, 44, 101, 0, 1, 0xC2, 0x00, 255, 240})
        << "the device server set 115200 bit/s, not 9600";
    QTest::newRow("no COM-PORT-OPTION")
        << Bytes({255, 254, 44}) << "the device server does not set the far port's line (RFC 2217)";
    QTest::newRow("no answer") << QByteArray()
                               << "the device server did not confirm the line settings within 3 s";
  }
  void Refusals() {
    QFETCH(QByteArray, script);
    QFETCH(QString, says);
    FakeServer server(script);
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QCOMPARE(link.last_outcome(), OpenOutcome::kRefused);
    QCOMPARE(link.OpenError(), says);
  }

  // Waiting for a server that says nothing leaves the program idle.
  void WaitingForTheServerTakesNoCpu() {
    FakeServer server({});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    const qint64 before = ProcessCpuMs();
    link.OpenPort(1);
    const qint64 used = ProcessCpuMs() - before;
    QVERIFY(!link.IsOpen());
    QVERIFY2(used < kServerAnswerMs / 3,
             qPrintable(QStringLiteral("%1 ms of CPU in %2 ms").arg(used).arg(kServerAnswerMs)));
  }

  // The reset step before a command drops what waits, over a device server
  // as on a serial port: it is no answer to that command.
  void TheResetStepDropsWhatWaits() {
    FakeServer server(Agreeing());
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QVERIFY(server.Send("stale"));
    QTRY_COMPARE(link.BytesWaiting(), 5);
    link.ResetStep();
    QCOMPARE(link.ReadAvailable(), QByteArray());
  }

  // A write to a connection the server has closed fails, without the event
  // loop's word first: the system refuses the bytes.
  void AWriteToAClosedConnectionFails() {
    auto server = std::make_unique<FakeServer>(Agreeing());
    DevicePort port([&](int) { return server->Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    server.reset();
    bool refused = false;
    QDeadlineTimer deadline(5000);
    while (!refused && !deadline.hasExpired()) {
      refused = !port.Write("x");
      QThread::msleep(10);
    }
    QVERIFY(refused);
  }

  // What came over one connection is not read over the next.
  void ANewConnectionStartsEmpty() {
    FakeServer first(Agreeing());
    FakeServer second(Agreeing());
    DevicePort port([&](int) { return first.Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QVERIFY(first.Send("stale"));
    QTRY_COMPARE((port.TakeInReceived(), port.BytesWaiting()), std::optional<int>(5));
    port.Close();
    QVERIFY(port.SelectDevice(second.Address()));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QCOMPARE(port.BytesWaiting(), std::optional<int>(0));
  }

  // A flood filled the program's buffer, so that the reading from the
  // connection stopped; the reset step empties it, and a reply after it
  // comes in, after what the connection still held of the flood.
  void AReplyComesInAfterAFullBufferWasReset() {
    const QByteArray reply("\xBF\xC3R23\x1A");
    FakeServer server(Agreeing());
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QVERIFY(server.Send(QByteArray(4 * kReceiveBufferSize, 'x') + reply));
    QTRY_COMPARE(link.BytesWaiting(), kReceiveBufferSize);
    link.ResetStep();
    QByteArray received;
    QTRY_VERIFY((received += link.ReadAvailable()).endsWith(reply));
  }

  // Like a serial port, an open connection keeps its address: another port
  // or device is chosen only once it is closed.
  void NothingElseIsChosenWhileOpen() {
    FakeServer server(Agreeing());
    DevicePort port([&](int) { return server.Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QVERIFY(!port.SelectDevice(QStringLiteral("/dev/null")));
    QVERIFY(!port.SelectPort(2));
    QCOMPARE(port.ChosenDevice(), server.Address());
    port.Close();
    QVERIFY(port.SelectDevice(QStringLiteral("/dev/null")));
    QCOMPARE(port.ChosenDevice(), QStringLiteral("/dev/null"));
  }

  // Bytes that a server does not take in are not taken for sent, however
  // long they are waited for.
  void WhatTheServerDoesNotTakeIsNotSent() {
    FakeServer server(Agreeing(), false);
    DevicePort port([&](int) { return server.Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    // More than the connection's buffers on both sides hold.
    QVERIFY(port.Write(QByteArray(16 << 20, 'x')));
    // Waited for without a busy loop.
    const qint64 before = ThreadCpuMs();
    QVERIFY(!port.WaitForSent(500));
    const qint64 used = ThreadCpuMs() - before;
    QVERIFY2(used < 150, qPrintable(QStringLiteral("%1 ms of CPU in 500 ms").arg(used)));
    QVERIFY(port.BytesToSend() > 0);
  }

  // The port watch asks once a look: a probe that was answered asks anew at
  // the next look, not only once the wait for an answer has run out.
  void AProbeAsksAgainAtEachLook() {
    quint16 port = 0;
    const int listener = BoundToLoopback(&port);
    listen(listener, 4);
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    const auto asked = [listener] {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 5000) != 1) return false;
      close(accept(listener, nullptr, nullptr));
      return true;
    };
    ServerProbe probe;
    QVERIFY(!probe.Answers(QStringLiteral("tcp://127.0.0.1")));
    QVERIFY(!probe.Answers(address));
    QVERIFY(asked());
    QVERIFY(probe.Answers(address));
    QVERIFY(!probe.Answers(address));
    QVERIFY(asked());
    close(listener);
  }

  void NobodyThere() {
    const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(FreePort());
    DevicePort port([&](int) { return address; });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QCOMPARE(link.last_outcome(), OpenOutcome::kMissing);
    QCOMPARE(link.DeviceName(), address);
    QVERIFY(!link.OpenError().isEmpty());
  }

  // Telnet commands and option requests among the bus bytes: refused where
  // they ask for something, and never read as bytes of the bus.
  void OddTelnetTrafficIsNoBusByte() {
    FakeServer server(Agreeing() +
                      Bytes({0x41, 255, 253, 24, 255, 241, 255, 255, 255, 251, 1, 0x42}));
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QCOMPARE(ReadFromLink(link, 3), Bytes({0x41, 255, 0x42}));
    QTRY_VERIFY(server.Received().contains(Bytes({255, 252, 24})));
    QTRY_VERIFY(server.Received().contains(Bytes({255, 254, 1})));
  }
};

QTEST_GUILESS_MAIN(TestDeviceServer)
#include "tst_device_server.moc"
