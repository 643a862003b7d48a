// SPDX-License-Identifier: MIT
// The link on a line that drains as a real one does, a byte at a time: frames
// written one after the other reach the far end whole and in order, and a port
// closed or switched while a frame goes out lets it finish first.
#include <QSignalSpy>
#include <QTest>

#include "serial/line_settings.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/cpu_time.h"
#include "support/paced_far_end.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::PacedFarEnd;
using ledcfg::testing::PtyPair;
using ledcfg::testing::ThreadCpuMs;

namespace {

// A frame of `size` bytes that no other frame of the test matches.
QByteArray Frame(char letter, int size) {
  QByteArray frame(size, letter);
  frame[0] = char(0x81);
  frame[size - 1] = char(0x1A);
  return frame;
}

// A pseudo-terminal takes up to about 16 KB at once, whatever the far end
// does; only what is beyond that waits in the program's buffer as on a real
// line. The far end drains twenty times as fast as a real line, to keep the
// test short: what counts is that nothing is cut off or reordered while a
// frame is still on its way, not the pace.
constexpr int kBeyondThePseudoTerminal = 24000;
constexpr int kQuickPace = 20 * kLineBytesPerSecond;

// Enough line time for `bytes` on a busy machine.
int WaitMs(qint64 bytes) { return int(LineTimeMs(bytes) * 2 + 3000); }

}  // namespace

class TestPacedLine : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    line1_ = std::make_unique<PtyPair>();
    line2_ = std::make_unique<PtyPair>();
    QVERIFY(line1_->valid() && line2_->valid());
    port_ = std::make_unique<QtSerialPort>(
        [this](int n) { return n == 1 ? line1_->device() : line2_->device(); });
    link_ = std::make_unique<SerialLink>(*port_);
    link_->set_bytes_per_second(kQuickPace);
    far_end_ = std::make_unique<PacedFarEnd>(line1_->far_end(), kQuickPace);
    link_->OpenPort(1);
    QVERIFY(link_->IsOpen());
  }

  void cleanup() {
    link_.reset();
    port_.reset();
    far_end_.reset();
    line1_.reset();
    line2_.reset();
  }

  // Each command's reset step comes while the one before is still on the
  // line; it must not take anything of it away.
  void FramesBackToBackArriveWholeAndInOrder_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Past the 4 KB that the far end's side of a pseudo-terminal keeps for
    // itself, where clearing the transmit side would reach.
    QTest::newRow("long then short") << 6004 << 31;
    QTest::newRow("long then long") << 5000 << 1500;
  }
  void FramesBackToBackArriveWholeAndInOrder() {
    QFETCH(int, first);
    QFETCH(int, second);
    const QByteArray a = Frame('S', first);
    const QByteArray b = Frame('W', second);
    link_->ResetStep();
    QVERIFY(link_->WriteStep(a));
    QVERIFY(link_->BytesToSend() > 0);
    link_->ResetStep();
    QVERIFY(link_->WriteStep(b));
    const QByteArray received = far_end_->WaitFor(a.size() + b.size(), WaitMs(first + second));
    QCOMPARE(received.size(), a.size() + b.size());
    QVERIFY(received == a + b);
  }

  // The window's cursor follows SendingChanged: busy from the write until
  // the last byte has left.
  void ClosingLetsTheFrameFinish() {
    const QByteArray frame = Frame('S', kBeyondThePseudoTerminal);
    QSignalSpy sending(link_.get(), &SerialLink::SendingChanged);
    QSignalSpy finishing(link_.get(), &SerialLink::FinishingChanged);
    QVERIFY(link_->WriteStep(frame));
    QVERIFY(link_->BytesToSend() > 0);
    QCOMPARE(sending.count(), 1);
    QCOMPARE(sending[0][0].toBool(), true);
    link_->Release();
    QVERIFY(!link_->IsOpen());
    QCOMPARE(finishing.count(), 2);
    QCOMPARE(finishing[0][0].toBool(), true);
    QCOMPARE(finishing[1][0].toBool(), false);
    QCOMPARE(sending.count(), 2);
    QCOMPARE(sending[1][0].toBool(), false);
    QVERIFY(far_end_->WaitFor(frame.size(), WaitMs(frame.size())) == frame);
  }

  // Left open, the frame goes out with the program's event loop running:
  // busy until its last byte has left, and said once each way. Watching it
  // go keeps the program all but idle.
  void SendingEndsOnlyWhenTheFrameHasLeft() {
    const QByteArray frame = Frame('S', kBeyondThePseudoTerminal);
    QList<std::pair<bool, bool>> changes;  // (sending, all sent) as said
    connect(link_.get(), &SerialLink::SendingChanged, this, [&](bool sending) {
      changes.append({sending, link_->AllSent()});
    });
    const qint64 before = ThreadCpuMs();
    QVERIFY(link_->WriteStep(frame));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, WaitMs(frame.size()));
    const qint64 used = ThreadCpuMs() - before;
    QVERIFY2(used < 200, qPrintable(QStringLiteral("%1 ms of CPU while %2 ms of frame went out")
                                        .arg(used)
                                        .arg(LineTimeMs(frame.size(), kQuickPace))));
    QCOMPARE(changes[0], std::make_pair(true, false));
    QCOMPARE(changes[1], std::make_pair(false, true));
    QVERIFY(far_end_->WaitFor(frame.size(), WaitMs(frame.size())) == frame);
    link_->Release();
    QCOMPARE(changes.size(), 2);
  }

  // A wait shorter than the frame's time on the line says it was not enough.
  void AWaitCutShortSaysSo() {
    const QByteArray frame = Frame('S', kBeyondThePseudoTerminal);
    QVERIFY(link_->WriteStep(frame));
    QVERIFY(!link_->WaitUntilSent(100));
    QVERIFY(link_->WaitUntilSent(WaitMs(frame.size())));
    QVERIFY(far_end_->WaitFor(frame.size(), WaitMs(frame.size())) == frame);
  }

  // Following a port back to another device, too, lets the frame finish.
  void OpeningAnotherDeviceLetsTheFrameFinish() {
    const QByteArray frame = Frame('S', kBeyondThePseudoTerminal);
    QVERIFY(link_->WriteStep(frame));
    QVERIFY(link_->BytesToSend() > 0);
    link_->OpenDevice(line2_->device());
    QVERIFY(link_->IsOpen());
    QVERIFY(far_end_->WaitFor(frame.size(), WaitMs(frame.size())) == frame);
  }

  void SwitchingLetsTheFrameFinish() {
    const QByteArray frame = Frame('S', kBeyondThePseudoTerminal);
    QVERIFY(link_->WriteStep(frame));
    QVERIFY(link_->BytesToSend() > 0);
    link_->OpenPort(2);
    QVERIFY(link_->IsOpen());
    QVERIFY(far_end_->WaitFor(frame.size(), WaitMs(frame.size())) == frame);
    const QByteArray next = Frame('C', 7);
    QVERIFY(link_->WriteStep(next));
    QCOMPARE(line2_->Read(7), next);
  }

 private:
  std::unique_ptr<PtyPair> line1_;
  std::unique_ptr<PtyPair> line2_;
  std::unique_ptr<QtSerialPort> port_;
  std::unique_ptr<SerialLink> link_;
  std::unique_ptr<PacedFarEnd> far_end_;
};

QTEST_GUILESS_MAIN(TestPacedLine)
#include "tst_paced_line.moc"
