// SPDX-License-Identifier: MIT
// The link over real pseudo-terminals: port 1 and 2 are two lines, port 3 a
// device that does not exist, and other numbers map to nothing.
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/cpu_time.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::ProcessCpuMs;
using ledcfg::testing::PtyPair;

Q_DECLARE_METATYPE(ledcfg::Lamp)

namespace {}  // namespace

class TestSerialLink : public QObject {
  Q_OBJECT

 private:
  PtyPair* line1_ = nullptr;
  PtyPair* line2_ = nullptr;
  QtSerialPort* port_ = nullptr;
  SerialLink* link_ = nullptr;

  QString DeviceFor(int number) const {
    if (number == 1) return line1_->device();
    if (number == 2) return line2_->device();
    if (number == 3) return ledcfg::testing::MissingDevice("port-3");
    return {};
  }

  // Another program holding the device.
  static bool OpenElsewhere(QSerialPort& other, const QString& device) {
    other.setPortName(device);
    return other.open(QIODevice::ReadWrite);
  }

 private slots:
  void init() {
    line1_ = new PtyPair;
    line2_ = new PtyPair;
    QVERIFY(line1_->valid() && line2_->valid());
    port_ = new QtSerialPort([this](int n) { return DeviceFor(n); });
    link_ = new SerialLink(*port_);
  }

  void cleanup() {
    delete link_;
    delete port_;
    delete line1_;
    delete line2_;
  }

  void OpensRedAndFramesArriveWhole() {
    QSignalSpy lamp(link_, &SerialLink::LampChanged);
    link_->OpenPort(1);
    QVERIFY(link_->IsOpen());
    QCOMPARE(link_->lamp(), Lamp::kRed);
    QCOMPARE(lamp.count(), 1);

    const QByteArray frame = QByteArray::fromHex("85C0401041311042301043351044301A");
    QCOMPARE(frame.size(), 16);
    link_->ResetStep();
    QVERIFY(link_->WriteStep(frame));
    // Exactly the 16 bytes: what the link writes next comes right after them.
    QVERIFY(link_->WriteStep("next"));
    QCOMPARE(line1_->Read(20), frame + "next");
  }

  void EveryByteValuePassesBothWays() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    link_->OpenPort(1);
    QVERIFY(link_->WriteStep(all));
    QCOMPARE(line1_->Read(256).toHex(), all.toHex());

    QVERIFY(line1_->Write(all));
    QByteArray received;
    QTRY_VERIFY((received += link_->ReadAvailable()).size() >= 256);
    QCOMPARE(received.toHex(), all.toHex());
  }

  void ReadAvailableGivesWhatWaitsInOrder() {
    link_->OpenPort(1);
    QCOMPARE(link_->ReadAvailable(), QByteArray());
    QVERIFY(line1_->Write("\xBF\xC3R23\x1A"));
    QVERIFY(line1_->Write("tail"));
    QByteArray received;
    QTRY_COMPARE(received += link_->ReadAvailable(), QByteArray("\xBF\xC3R23\x1Atail"));
    QCOMPARE(link_->ReadAvailable(), QByteArray());
  }

  void ResetStepDiscardsWaitingBytes() {
    link_->OpenPort(1);
    QVERIFY(line1_->Write("stale reply"));
    QTRY_COMPARE(link_->BytesWaiting(), 11);
    link_->ResetStep();
    QCOMPARE(link_->ReadAvailable(), QByteArray());
    QVERIFY(line1_->Write("fresh"));
    QByteArray received;
    QTRY_COMPARE(received += link_->ReadAvailable(), QByteArray("fresh"));
  }

  // A flood filled the program's buffer, so that the reading from the line
  // stopped; the reset step empties it, and a reply after it comes in.
  void AReplyComesInAfterAFullBufferWasReset() {
    link_->OpenPort(1);
    QVERIFY(line1_->Write(QByteArray(2 * kReceiveBufferSize, 'x')));
    QTRY_COMPARE(link_->BytesWaiting(), kReceiveBufferSize);
    link_->ResetStep();
    QCOMPARE(link_->ReadAvailable(), QByteArray());
    // What the driver still held of the flood comes first.
    QVERIFY(line1_->Write("\xBF\xC3R23\x1A"));
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += link_->ReadAvailable()).endsWith("\xBF\xC3R23\x1A"),
                             20000);
  }

  // What waits is what the line has received, noticed by the program or not
  // yet: the event loop may be busy when the reply check asks.
  void BytesWaitingCountsWhatTheDriverHolds() {
    link_->OpenPort(1);
    QVERIFY(line1_->Write("\xBF\xC3R23\x1A"));
    QDeadlineTimer deadline(5000);
    while (line1_->WaitingAtDevice() < 6 && !deadline.hasExpired()) QThread::usleep(1000);
    QCOMPARE(link_->BytesWaiting(), 6);
  }

  void FailedOpeningsLeaveTheLampBlackAndNoPortOpen_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("busy");
    QTest::newRow("missing device") << 3 << false;
    QTest::newRow("number beyond the system's ports") << 8 << false;
    QTest::newRow("held by another program") << 2 << true;
  }
  void FailedOpeningsLeaveTheLampBlackAndNoPortOpen() {
    QFETCH(int, number);
    QFETCH(bool, busy);
    QSerialPort other;
    if (busy) QVERIFY(OpenElsewhere(other, line2_->device()));

    link_->OpenPort(1);
    QCOMPARE(link_->lamp(), Lamp::kRed);
    QSignalSpy failed(link_, &SerialLink::OpenFailed);
    QSignalSpy lamp(link_, &SerialLink::LampChanged);
    link_->OpenPort(number);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(lamp.first().first().value<Lamp>(), Lamp::kBlack);
    QCOMPARE(link_->lamp(), Lamp::kBlack);
    QVERIFY(!link_->IsOpen());
    QVERIFY(!link_->WriteStep("x"));
    // Written before the port closed, it would be at the far end already.
    QCOMPARE(line1_->Read(1, 0), QByteArray());
    // The port that was open before the switch is free again.
    QSerialPort after;
    QVERIFY(OpenElsewhere(after, line1_->device()));
  }

  void ChoosingTheOpenPortAgainReopensIt() {
    link_->OpenPort(1);
    QSignalSpy lamp(link_, &SerialLink::LampChanged);
    link_->OpenPort(1);
    QVERIFY(link_->IsOpen());
    QCOMPARE(link_->lamp(), Lamp::kRed);
    QCOMPARE(lamp.count(), 1);
    QVERIFY(link_->WriteStep("ok"));
    QCOMPARE(line1_->Read(2), QByteArray("ok"));
  }

  void SwitchingFreesTheOldPort() {
    link_->OpenPort(1);
    QSerialPort other;
    QVERIFY(!OpenElsewhere(other, line1_->device()));
    link_->OpenPort(2);
    QVERIFY(link_->IsOpen());
    QVERIFY(OpenElsewhere(other, line1_->device()));
    QVERIFY(link_->WriteStep("two"));
    QCOMPARE(line2_->Read(3), QByteArray("two"));
    QCOMPARE(line1_->Read(1, 0), QByteArray());
  }

  // A port followed back under another name is that name's only until
  // the operator picks a port: then the port's own device opens.
  void PickingAPortAfterAFollowedDevice() {
    link_->OpenPort(1);
    link_->OpenDevice(line2_->device());
    QCOMPARE(link_->DeviceName(), line2_->device());
    link_->OpenPort(1);
    QCOMPARE(link_->DeviceName(), line1_->device());
    QVERIFY(link_->WriteStep("one"));
    QCOMPARE(line1_->Read(3), QByteArray("one"));
  }

  void WritingWithNoPortOpenIsReported() {
    QVERIFY(!link_->IsOpen());
    link_->ResetStep();
    QVERIFY(!link_->WriteStep("x"));
    QCOMPARE(link_->ReadAvailable(), QByteArray());
  }

  void FarEndVanishingClosesThePort() {
    link_->OpenPort(1);
    QSignalSpy lost(link_, &SerialLink::ConnectionLost);
    line1_->CloseFarEnd();
    QVERIFY(lost.wait(3000));
    QCOMPARE(lost.count(), 1);
    QVERIFY(!link_->IsOpen());
    QCOMPARE(link_->lamp(), Lamp::kBlack);
    QVERIFY(!link_->WriteStep("x"));
  }

  // A loss seen on one opening, told from the event loop later, is not
  // said of the port opened meanwhile on another line.
  void ALateLossNoticeIsNotTheNewOpenings() {
    link_->OpenPort(1);
    QSignalSpy lost(link_, &SerialLink::ConnectionLost);
    line1_->CloseFarEnd();
    // Seen by a write, outside the event loop that would tell of it.
    QVERIFY(!link_->WriteStep("x"));
    link_->OpenPort(2);
    QVERIFY(link_->IsOpen());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(lost.count(), 0);
    QVERIFY(link_->IsOpen());
    QVERIFY(link_->WriteStep("y"));
    QCOMPARE(line2_->Read(1), QByteArray("y"));
  }

  // A frame whose line time still runs is no stall, though the system's
  // queue is long empty (a pseudo-terminal takes it all at once); a line
  // that takes nothing is one, and is lost.
  void OnlyALineThatTakesNothingIsLost_data() {
    QTest::addColumn<bool>("far_end_reads");
    QTest::newRow("a frame on the line") << true;
    QTest::newRow("a line that takes nothing") << false;
  }
  void OnlyALineThatTakesNothingIsLost() {
    QFETCH(bool, far_end_reads);
    // 100 bytes a second: a frame of 100 keeps the line for a second. What
    // nobody reads is on a line so fast that its time is soon over.
    link_->set_bytes_per_second(far_end_reads ? 100 : 1 << 30);
    link_->set_stall_is_loss(true, 200);
    link_->OpenPort(1);
    QSignalSpy lost(link_, &SerialLink::ConnectionLost);
    QSignalSpy sending(link_, &SerialLink::SendingChanged);
    // A far end that reads nothing leaves more than the terminal holds.
    const QByteArray frame(far_end_reads ? 100 : 1 << 20, 'x');
    QVERIFY(link_->WriteStep(frame));
    if (far_end_reads) {
      QCOMPARE(line1_->Read(int(frame.size())).size(), frame.size());
      QTRY_VERIFY_WITH_TIMEOUT(sending.size() == 2, 10000);
      QCOMPARE(lost.count(), 0);
      QVERIFY(link_->IsOpen());
    } else {
      QVERIFY(lost.wait(10000));
      QVERIFY(!link_->IsOpen());
    }
  }

  // A hung-up device is no busy one: once the loss is told, the program
  // sleeps. (Since Qt 6.8 such a device reads 0 bytes for ever, and Qt's
  // read notifier fires without end unless the port is closed.) Idleness is
  // measured over a second of the event loop: that is what is asked here.
  void AHungUpPortLeavesTheProgramIdle() {
    link_->OpenPort(1);
    QSignalSpy lost(link_, &SerialLink::ConnectionLost);
    line1_->CloseFarEnd();
    QVERIFY(lost.wait(3000));
    const qint64 before = ProcessCpuMs();
    QTest::qWait(1000);
    const qint64 used = ProcessCpuMs() - before;
    QVERIFY2(used < 100, qPrintable(QStringLiteral("%1 ms of CPU in a second").arg(used)));
    // Told once: a closed port raises no more errors.
    QCOMPARE(lost.count(), 1);
  }

  void StartUpChoosesFirstAndOpensLast() {
    QSignalSpy lamp(link_, &SerialLink::LampChanged);
    link_->ChoosePort(1);
    QVERIFY(!link_->IsOpen());
    QCOMPARE(lamp.count(), 0);
    link_->OpenChosenPort();
    QVERIFY(link_->IsOpen());
    QCOMPARE(link_->lamp(), Lamp::kRed);
  }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
