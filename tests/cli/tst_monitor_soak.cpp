// SPDX-License-Identifier: MIT
// Hours of a busy line through ledcfg-cli monitor, as fast as the
// monitor takes it: about 3 MB of frames of every fixed kind and of
// texts, noise between them, and now and then a frame cut short. Every frame
// is reported, in order, and the monitor's resident memory stays flat.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <thread>

#include "support/command_frames.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::PtyPair;

namespace {

constexpr qsizetype kStreamBytes = 3'000'000;
constexpr int kCutFrames = 20;
constexpr qsizetype kInFlight = 64;

qint64 ResidentKiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

QByteArray RandomFrame(QRandomGenerator& random) {
  static const char16_t* const kTexts[] = {u"No.3", u"请到3号窗口", u"A#B~&R", u"欢迎光临", u""};
  return ledcfg::testing::RandomCommandOf(random, kTexts).frame;
}

// Each write here is small and the line holds far more, so the kernel takes
// it whole: a frame never straddles two writes, whatever the scheduler does.
void WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 100);
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) done += n;
  }
}

// Waits until `ready` holds or `stop` is set.
template <typename Ready>
void WaitFor(const std::atomic<bool>& stop, Ready ready) {
  while (!ready() && !stop) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

class TestMonitorSoak : public QObject {
  Q_OBJECT

 private slots:
  void BusyLineForHours() {
    PtyPair line;
    QProcess monitor;
    monitor.start(QStringLiteral(LEDCFG_CLI), {"monitor", "--json", "--port", line.device()});
    QVERIFY(monitor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);

    // The whole stream is made first: each frame with the noise before it.
    QRandomGenerator random(20261222);
    QStringList sent;  // each whole frame's hex, in order
    QList<QByteArray> pieces;
    qsizetype total = 0;
    while (total < kStreamBytes) {
      QByteArray piece;
      if (random.bounded(8) == 0) {
        // Noise: bytes below 0x80 never start a frame.
        for (int n = random.bounded(1, 6); n > 0; --n) piece += char(random.bounded(0x80));
      }
      const QByteArray frame = RandomFrame(random);
      sent << QString::fromLatin1(frame.toHex(' ').toUpper());
      piece += frame;
      total += piece.size();
      pieces << piece;
    }
    const qsizetype cut_every = pieces.size() / (kCutFrames + 1);

    // A thread of its own writes the stream as fast as the monitor keeps up.
    // A loaded machine can hold any thread back for longer than the silence
    // that ends a frame; the monitor must see such a hold only between frames,
    // as it would on a line. So at most kInFlight frames are ahead of what the
    // monitor has reported, well within what the terminal buffers.
    std::atomic<qsizetype> reported_so_far{0};
    std::atomic<int> incomplete_so_far{0};
    std::atomic<qsizetype> pieces_written{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      const int fd = line.far_end();
      for (qsizetype p = 0; p < pieces.size() && !stop; ++p) {
        if (p > 0 && p % cut_every == 0 && p / cut_every <= kCutFrames) {
          // A frame cut short, once the monitor has caught up, and the silence
          // that ends it, until the monitor has said so.
          WaitFor(stop, [&] { return reported_so_far == p; });
          WriteAll(fd, QByteArray::fromHex("81C043"));
          const int cuts = int(p / cut_every);
          WaitFor(stop, [&] { return incomplete_so_far == cuts; });
        }
        WaitFor(stop, [&] { return p - reported_so_far < kInFlight; });
        WriteAll(fd, pieces[p]);
        ++pieces_written;
      }
    });
    QByteArray output;
    qsizetype scanned = 0;  // output up to here is whole lines, counted
    qint64 warm = -1;
    // A monitor that stops reporting fails the test soon, saying where,
    // instead of running out the test's whole time.
    constexpr int kNoProgressMs = 30000;
    QDeadlineTimer deadline(kNoProgressMs);
    while (reported_so_far < sent.size() && !deadline.hasExpired()) {
      const qsizetype before = reported_so_far;
      monitor.waitForReadyRead(50);
      output += monitor.readAllStandardOutput();
      const qsizetype lines_end = output.lastIndexOf('\n') + 1;
      if (lines_end > scanned) {
        const QByteArrayView lines = QByteArrayView(output).sliced(scanned, lines_end - scanned);
        reported_so_far += lines.count("\"kind\":\"frame\"");
        incomplete_so_far += int(lines.count("\"kind\":\"incomplete\""));
        scanned = lines_end;
      }
      if (warm < 0 && pieces_written > pieces.size() / 5) warm = ResidentKiB(monitor.processId());
      if (reported_so_far > before) deadline.setRemainingTime(kNoProgressMs);
    }
    stop = true;
    writer.join();
    QVERIFY2(reported_so_far == sent.size(),
             qPrintable(QStringLiteral("%1 of %2 frames reported, %3 pieces written; the last "
                                       "lines: %4")
                            .arg(reported_so_far.load())
                            .arg(sent.size())
                            .arg(pieces_written.load())
                            .arg(QString::fromUtf8(output.right(600)))));
    QCOMPARE(pieces_written.load(), pieces.size());
    const qint64 end = ResidentKiB(monitor.processId());
    QVERIFY(ledcfg::testing::SignalChild(monitor.processId(), SIGINT));
    QVERIFY(monitor.waitForFinished(30000));
    output += monitor.readAllStandardOutput();
    QCOMPARE(monitor.exitCode(), 0);

    QStringList reported;
    int incomplete = 0;
    QJsonObject summary;
    for (const QByteArray& text : output.split('\n')) {
      if (text.isEmpty()) continue;
      const QJsonObject object = QJsonDocument::fromJson(text).object();
      const QString kind = object["kind"].toString();
      if (kind == u"frame") reported << object["hex"].toString();
      if (kind == u"incomplete") ++incomplete;
      if (kind == u"summary") summary = object;
    }
    QCOMPARE(reported.size(), sent.size());
    QVERIFY(reported == sent);
    QCOMPARE(incomplete, kCutFrames);
    QCOMPARE(summary["bad_check"].toInt(), 0);
    QCOMPARE(summary["bad"].toInt(), 0);
    qInfo("%lld frames; resident %lld KiB after a fifth, %lld KiB at the end", qint64(sent.size()),
          warm, end);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows there by design; LeakSanitizer checks that build instead.
    QVERIFY2(end - warm < 1024, qPrintable(QStringLiteral("%1 -> %2 KiB").arg(warm).arg(end)));
#endif
  }
};

QTEST_GUILESS_MAIN(TestMonitorSoak)
#include "tst_monitor_soak.moc"
