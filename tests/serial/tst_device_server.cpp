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
#include <QTimer>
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
#include "support/fake_server.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::AgreeingGreeting;
using ledcfg::testing::BoundToLoopback;
using ledcfg::testing::FakeServer;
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

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes += char(v);
  return bytes;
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
    QVERIFY2(!ledcfg::testing::Ser2netProgram().isEmpty(),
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

  // Followed through any outage, any number of times: every try is judged
  // by its own outcome, however long the server is away. The pace is the
  // tests' own, so that an outage of 60 tries takes a second here.
  void AServerIsFollowedThroughAnyOutage_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("tries");  // how many tries the server is away for
    QTest::newRow("rfc2217, 2 tries") << "rfc2217" << 2;
    QTest::newRow("rfc2217, 10 tries") << "rfc2217" << 10;
    QTest::newRow("rfc2217, 60 tries") << "rfc2217" << 60;
    QTest::newRow("tcp, 10 tries") << "tcp" << 10;
  }
  void AServerIsFollowedThroughAnyOutage() {
    QFETCH(QString, scheme);
    QFETCH(int, tries);
    constexpr int kPaceMs = 20;
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    const QString address = scheme == "tcp" ? server.Raw() : server.Telnet();
    PtyPair& line = scheme == "tcp" ? raw_line : telnet_line;
    DevicePort port([&](int) { return address; });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());
    PortWatch watch;
    watch.set_look_every_ms(kPaceMs);
    // As the window and the monitor follow: what appears is opened, and
    // what does not open is looked for again.
    QObject::connect(&watch, &PortWatch::Appeared, &link, [&](const QString& device) {
      link.OpenDevice(device);
      if (!link.IsOpen()) watch.TryAgain();
    });
    for (int outage = 0; outage < 3; ++outage) {
      QSignalSpy lost(&link, &SerialLink::ConnectionLost);
      server.Stop();
      QVERIFY(lost.wait(20000));
      QVERIFY(watch.Follow(IdentityOf(address), address));
      // The outage itself: the server away for that many tries.
      QTest::qWait(tries * kPaceMs);
      QVERIFY(!link.IsOpen());
      QVERIFY(server.Start());
      QTRY_VERIFY_WITH_TIMEOUT(link.IsOpen(), 20000);
      QVERIFY(link.WriteStep("back"));
      QCOMPARE(line.Read(4, 5000), QByteArray("back"));
    }
  }

  // A server that refuses the port again and again (another client holds
  // it) is asked on at the same pace, and opened once it agrees.
  void AServerThatRefusesIsAskedOn() {
    constexpr int kPaceMs = 20;
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(telnet_line.device(), raw_line.device());
    QVERIFY(server.Start());
    // Another client holds the port: ser2net says so and closes.
    DevicePort holder_port([&](int) { return server.Telnet(); });
    SerialLink holder(holder_port);
    holder.OpenPort(1);
    QVERIFY(holder.IsOpen());
    DevicePort port([&](int) { return server.Telnet(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    PortWatch watch;
    watch.set_look_every_ms(kPaceMs);
    int refused = 0;
    QObject::connect(&watch, &PortWatch::Appeared, &link, [&](const QString& device) {
      link.OpenDevice(device);
      if (link.IsOpen()) return;
      ++refused;
      watch.TryAgain();
    });
    QVERIFY(watch.AwaitMissing(server.Telnet(), {}));
    QTRY_VERIFY_WITH_TIMEOUT(refused >= 4, 60000);
    holder.Release();
    QTRY_VERIFY_WITH_TIMEOUT(link.IsOpen(), 20000);
    QVERIFY(link.WriteStep("ok"));
    QCOMPARE(telnet_line.Read(2, 5000), QByteArray("ok"));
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
    // Any number of restarts, each one loss, however many tries it takes.
    for (int restart = 1; restart <= 3; ++restart) {
      said.clear();
      server.Stop();
      QVERIFY2(wait_for("port lost: " + server.Telnet().toUtf8()), said.constData());
      QVERIFY(server.Start());
      // Back means connected and the far port set: the server has its device.
      QVERIFY2(wait_for("port back: " + server.Telnet().toUtf8()), said.constData());
      QVERIFY(telnet_line.Write(QByteArray::fromHex("82C04331321A5A")));
      QVERIFY2(wait_for("channel address=2 channel=12"), said.constData());
    }
    QVERIFY(SignalChild(monitor.processId(), SIGTERM));
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitCode(), 0);
    said += monitor.readAllStandardOutput();
    QVERIFY2(said.contains("\nport lost: 3, away "), said.constData());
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
    FakeServer server({FakeServer::Way().Greeting(script)});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QCOMPARE(link.last_outcome(), OpenOutcome::kRefused);
    QCOMPARE(link.OpenError(), says);
  }

  // Waiting for a server that says nothing leaves the program idle.
  void WaitingForTheServerTakesNoCpu() {
    FakeServer server({FakeServer::Way()});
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
    FakeServer server({FakeServer::Agreeing()});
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
    auto server =
        std::make_unique<FakeServer>(QList<FakeServer::Connection>{FakeServer::Agreeing()});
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
    FakeServer first({FakeServer::Agreeing()});
    FakeServer second({FakeServer::Agreeing()});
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
    FakeServer server({FakeServer::Agreeing()});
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
    FakeServer server({FakeServer::Agreeing()});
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
    FakeServer server({FakeServer::Agreeing().NeverReads()});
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

  // What a full connection left over goes out once the server reads again,
  // with nothing but the event loop running: the window waits for nothing.
  void WhatAFullConnectionLeftGoesOutOnceItDrains() {
    FakeServer server({FakeServer::Agreeing().ReadsWhenTold()});
    DevicePort port([&](int) { return server.Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    const QByteArray bulk(16 << 20, 'x');
    QVERIFY(port.Write(bulk));
    server.StartReading();
    // The frame, and the question that follows it.
    QTRY_VERIFY_WITH_TIMEOUT(server.ReceivedSize() > bulk.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(port.BytesToSend(), 0, 10000);
  }

  // A full receive buffer leaves the rest with the connection and sleeps
  // until it is read: a flood nobody reads costs no processor time.
  void AFullBufferNobodyReadsLeavesTheProgramIdle() {
    FakeServer server({FakeServer::Agreeing()}, false);
    DevicePort port([&](int) { return server.Address(); });
    QVERIFY(port.SelectPort(1));
    QCOMPARE(port.Open(), OpenOutcome::kOpened);
    QVERIFY(server.Send(QByteArray(4 * kReceiveBufferSize, 'x')));
    QTRY_COMPARE_WITH_TIMEOUT(port.BytesWaiting().value_or(0), kReceiveBufferSize, 10000);
    const qint64 before = ThreadCpuMs();
    QTest::qWait(300);
    const qint64 used = ThreadCpuMs() - before;
    QVERIFY2(used < 100, qPrintable(QStringLiteral("%1 ms of CPU in 300 ms").arg(used)));
    // What was left with the connection comes in once there is room.
    QCOMPARE(port.Read(kReceiveBufferSize)->size(), kReceiveBufferSize);
    QTRY_COMPARE_WITH_TIMEOUT(port.BytesWaiting().value_or(0), kReceiveBufferSize, 10000);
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
    FakeServer server({FakeServer::Way().Greeting(
        AgreeingGreeting() + Bytes({0x41, 255, 253, 24, 255, 241, 255, 255, 255, 251, 1, 0x42}))});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QCOMPARE(ReadFromLink(link, 3), Bytes({0x41, 255, 0x42}));
    QTRY_VERIFY(server.Received().contains(Bytes({255, 252, 24})));
    QTRY_VERIFY(server.Received().contains(Bytes({255, 254, 1})));
  }

  // A server that speaks instead of taking the connection (ser2net whose
  // port another connection holds, or whose device is missing) has refused
  // it: its words are the reason, and no bus byte.
  void AServersWordsAreItsRefusal_data() {
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<QByteArray>("says");
    QTest::addColumn<QString>("error");
    QTest::newRow("rfc2217, in use")
        << true << QByteArray("\xff\xfb\x03\xff\xfd\x2cPort already in use\r\n")
        << "the device server says: Port already in use";
    QTest::newRow("tcp, no device")
        << false << QByteArray("Device open failure: Value or file not found\r\n")
        << "the device server says: Device open failure: Value or "
           "file not found";
    QTest::newRow("tcp, silent") << false << QByteArray()
                                 << "the device server closed the connection";
  }
  void AServersWordsAreItsRefusal() {
    QFETCH(bool, telnet);
    QFETCH(QByteArray, says);
    QFETCH(QString, error);
    FakeServer server({FakeServer::Way().Greeting(says).Closes()}, telnet);
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QCOMPARE(link.last_outcome(), OpenOutcome::kRefused);
    QCOMPARE(link.OpenError(), error);
    // Asked again while the opening's time lasted: a port held for a moment.
    QVERIFY(server.Connections() > 1);
  }

  // The port is held for a moment only: the next connection is taken.
  void APortHeldForAMomentIsWaitedFor() {
    FakeServer server(
        {FakeServer::Way().Greeting("Port already in use\r\n").Closes(), FakeServer::Agreeing()});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QCOMPARE(server.Connections(), 2);
  }

  // Debian's ser2net refuses a second connection to a port in use, and one
  // whose device it cannot open, in words of its own.
  void Ser2netRefusesInItsWords_data() {
    QTest::addColumn<bool>("device_missing");
    QTest::addColumn<QString>("error");
    QTest::newRow("held") << false << "the device server says: Port already in use";
    QTest::newRow("no device") << true << "the device server says: Device open failure";
  }
  void Ser2netRefusesInItsWords() {
    QFETCH(bool, device_missing);
    QFETCH(QString, error);
    PtyPair telnet_line;
    PtyPair raw_line;
    Ser2net server(device_missing ? QStringLiteral("/dev/ledcfg-none") : telnet_line.device(),
                   raw_line.device());
    QVERIFY(server.Start());
    DevicePort holder([&](int) { return server.Telnet(); });
    if (!device_missing) {
      QVERIFY(holder.SelectPort(1));
      QCOMPARE(holder.Open(), OpenOutcome::kOpened);
    }
    DevicePort port([&](int) { return server.Telnet(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QVERIFY2(link.OpenError().startsWith(error), qPrintable(link.OpenError()));
  }

  // Sent means that the server has it: every byte acknowledged, over RFC
  // 2217 a question asked after the frame answered, and the connection
  // still there.
  void SentMeansTheServerHasIt_data() {
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<bool>("sent");
    QTest::newRow("rfc2217, answers") << true << true << true;
    QTest::newRow("rfc2217, stalls after the settings") << true << false << false;
    QTest::newRow("tcp") << false << true << true;
  }
  void SentMeansTheServerHasIt() {
    QFETCH(bool, telnet);
    QFETCH(bool, confirms);
    QFETCH(bool, sent);
    FakeServer::Connection way = telnet ? FakeServer::Agreeing() : FakeServer::Way();
    if (!confirms) way.NeverConfirms();
    FakeServer server({way}, telnet);
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    const QByteArray frame = QByteArray::fromHex("BFC35230301A6A");
    QVERIFY(link.WriteStep(frame));
    QTRY_VERIFY(server.Received().contains(frame));
    QCOMPARE(link.WaitUntilSent(1000), sent);
    QCOMPARE(link.QueuedBytes(), sent ? 0 : frame.size());
  }

  // Frames written one after another are confirmed one after another, each
  // by its own question, and their line times add up.
  void FramesBackToBackAreConfirmedInTurn() {
    FakeServer server({FakeServer::Agreeing()});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    const QByteArray frame(96, 'x');  // 100 ms on the line
    QVERIFY(link.WriteStep(frame));
    QVERIFY(link.WriteStep(frame));
    QVERIFY(link.WriteStep(frame));
    QVERIFY(link.LineBusyMs() > 200);
    QVERIFY(link.WaitUntilSent(5000));
    QCOMPARE(server.Received().count(QByteArray(96, 'x')), 3);
  }

  // A server that read the frame and then closed without confirming it did
  // not pass it on: the port is lost, with the server's reason.
  void AServerThatClosesAfterTheFrameDidNotTakeIt_data() {
    QTest::addColumn<bool>("telnet");
    QTest::newRow("rfc2217") << true;
    QTest::newRow("tcp") << false;
  }
  void AServerThatClosesAfterTheFrameDidNotTakeIt() {
    QFETCH(bool, telnet);
    const QByteArray frame = QByteArray::fromHex("BFC35230301A6A");
    FakeServer::Connection way = telnet ? FakeServer::Agreeing() : FakeServer::Way();
    FakeServer server({way.ClosesOn(frame)}, telnet);
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    QSignalSpy lost(&link, &SerialLink::ConnectionLost);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QVERIFY(link.WriteStep(frame));
    QTRY_VERIFY(server.Connections() == 1 && server.Received().contains(frame));
    // Over raw TCP the close may come after every byte was acknowledged:
    // the frame's line time passes, and then the connection is looked at.
    QTRY_VERIFY(!link.WaitUntilSent(100) || !link.StillOpen());
    QVERIFY(!link.StillOpen());
    QCOMPARE(link.LossReason(), QStringLiteral("the device server closed the connection"));
    QTRY_COMPARE(lost.count(), 1);
  }

  // A loss noticed on one connection is not said of the next one, opened
  // before the notice came.
  void ALateLossNoticeIsNotTheNewConnections() {
    FakeServer server({FakeServer::Agreeing()});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    QSignalSpy lost(&link, &SerialLink::ConnectionLost);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());
    server.CloseClient();
    // Seen without the event loop, which would deliver the notice.
    QDeadlineTimer deadline(10000);
    while (link.StillOpen() && !deadline.hasExpired()) QThread::msleep(10);
    QVERIFY(!link.IsOpen());
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QTest::qWait(50);
    QCOMPARE(lost.count(), 0);
    QVERIFY(link.IsOpen());
  }

  // Over raw TCP what a box sends as the connection is made (a banner, old
  // bus bytes) is no answer to a command given after it.
  void AGreetingIsNoAnswer() {
    const QByteArray stale("\xBF\xC3R17\x1A");
    FakeServer server({FakeServer::Way().Greeting("box 1.0\r\n" + stale)}, false);
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QCOMPARE(link.ReadReceived(), QByteArray());
    QVERIFY(server.Send("later"));
    QCOMPARE(ReadFromLink(link, 5), QByteArray("later"));
  }

  // Every address of a name is tried in turn: here "localhost", which the
  // system may give as ::1 first, with a server on 127.0.0.1 only; and an
  // address written as IPv6.
  void EveryAddressOfANameIsTried_data() {
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<QString>("host");
    QTest::newRow("localhost") << false << "localhost";
    QTest::newRow("[::1]") << true << "[::1]";
  }
  void EveryAddressOfANameIsTried() {
    QFETCH(bool, ipv6);
    QFETCH(QString, host);
    FakeServer server({FakeServer::Agreeing()}, true, ipv6);
    const QString address = QStringLiteral("rfc2217://%1:%2").arg(host).arg(server.port());
    DevicePort port([&](int) { return address; });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY2(link.IsOpen(), qPrintable(link.OpenError()));
    QVERIFY(link.WriteStep("x"));
    QVERIFY(link.WaitUntilSent(5000));
  }

  // A request to end while the server is being waited for ends the waiting,
  // long before the server's time is up.
  void ARequestToEndAbandonsTheOpening() {
    FakeServer server({FakeServer::Way()});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    QSignalSpy failed(&link, &SerialLink::OpenFailed);
    QTimer::singleShot(100, [&port] { port.Close(); });
    link.OpenPort(1);
    QVERIFY(!link.IsOpen());
    QCOMPARE(link.last_outcome(), OpenOutcome::kAbandoned);
    // Nobody is told: the program is ending.
    QCOMPARE(failed.count(), 0);
  }

  // The reset step over RFC 2217 also asks the far port to drop what it
  // received from the bus.
  void TheResetStepPurgesTheFarPort() {
    FakeServer server({FakeServer::Agreeing()});
    DevicePort port([&](int) { return server.Address(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());
    link.ResetStep();
    QTRY_VERIFY(server.Received().contains(Bytes({255, 250, 44, 12, 1, 255, 240})));
  }
};

QTEST_GUILESS_MAIN(TestDeviceServer)
#include "tst_device_server.moc"
