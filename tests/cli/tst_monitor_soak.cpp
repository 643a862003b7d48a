// Hours of a busy line through ledcfg-cli monitor, as fast as a
// pseudo-terminal takes it: about 3 MB of frames of every fixed kind and of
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

#include "protocol/frames.h"
#include "protocol/text_frames.h"
#include "support/pty_pair.h"

using namespace ledcfg;
using ledcfg::testing::PtyPair;

namespace {

constexpr qsizetype kStreamBytes = 3'000'000;
constexpr int kCutFrames = 20;

qint64 ResidentKiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

QByteArray RandomFrame(QRandomGenerator& random) {
  const quint8 address = quint8(random.bounded(256));
  const int channel = random.bounded(100);
  static const QStringList texts = {"No.3", QString::fromUtf8("请到3号窗口"), "A#B~&R",
                                    QString::fromUtf8("欢迎光临"), ""};
  const QString text = texts[random.bounded(texts.size())];
  switch (random.bounded(6)) {
    case 0:
      return ChannelFrame(address, channel);
    case 1:
      return VolumeFrame(address, channel);
    case 2:
      return MasterWriteFrame(channel);
    case 3:
      return WindowNameFrame(address, text)->frame;
    case 4:
      return DisplayUpdateFrame(address, text)->frame;
    default:
      return MasterReadFrame(channel);
  }
}

// Blocking until all of it is on the line: no pause inside a frame.
void WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 100);
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) done += n;
  }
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
    QTest::qWait(300);

    // The whole stream is made first; a thread of its own writes it, each
    // chunk in one go as a sender would, while this one reads the monitor.
    QRandomGenerator random(20261222);
    QStringList sent;  // each whole frame's hex, in order
    QList<QByteArray> chunks;
    QList<qsizetype> frames_before;  // frames sent before each chunk
    qsizetype total = 0;
    while (total < kStreamBytes) {
      QByteArray chunk;
      frames_before << sent.size();
      while (chunk.size() < 16384) {
        if (random.bounded(8) == 0) {
          // Noise: bytes below 0x80 never start a frame.
          for (int n = random.bounded(1, 6); n > 0; --n) chunk += char(random.bounded(0x80));
        }
        const QByteArray frame = RandomFrame(random);
        sent << QString::fromLatin1(frame.toHex(' ').toUpper());
        chunk += frame;
      }
      total += chunk.size();
      chunks << chunk;
    }
    const qsizetype cut_every = chunks.size() / (kCutFrames + 1);

    std::atomic<qsizetype> reported_so_far{0};
    std::atomic<int> chunks_written{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      const int fd = line.far_end();
      for (qsizetype c = 0; c < chunks.size() && !stop; ++c) {
        if (c > 0 && c % cut_every == 0 && c / cut_every <= kCutFrames) {
          // A frame cut short, and the silence that ends it. The monitor runs
          // behind the line; a silence it was not there for is none to it, so
          // it catches up first.
          while (reported_so_far < frames_before[c] && !stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          WriteAll(fd, QByteArray::fromHex("81C043"));
          std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
        WriteAll(fd, chunks[c]);
        ++chunks_written;
      }
    });
    QByteArray output;
    qint64 warm = -1;
    QDeadlineTimer deadline(240000);
    while (chunks_written < chunks.size() && !deadline.hasExpired()) {
      monitor.waitForReadyRead(50);
      output += monitor.readAllStandardOutput();
      reported_so_far = output.count("\"kind\":\"frame\"");
      if (warm < 0 && chunks_written > chunks.size() / 5) warm = ResidentKiB(monitor.processId());
    }
    stop = true;
    writer.join();
    QCOMPARE(chunks_written.load(), int(chunks.size()));
    QTest::qWait(500);
    const qint64 end = ResidentKiB(monitor.processId());
    ::kill(pid_t(monitor.processId()), SIGINT);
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
