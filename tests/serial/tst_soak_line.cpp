// SPDX-License-Identifier: MIT
// Ten thousand frames of random valid commands through the link onto a real
// line: the far end takes them as one stream, and every frame is found in it
// whole, in order, saying what it was built from.
#include <QRandomGenerator>
#include <QTest>

#include "protocol/frame_decoder.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"
#include "support/command_frames.h"
#include "support/pty_pair.h"

using namespace ledcfg;

namespace {

constexpr int kFrames = 10000;
constexpr quint32 kSeed = 20261222;

const char16_t* const kTexts[] = {u"01行政服务中心",
                                  u"欢迎光临",
                                  u"测试通信协议！",
                                  u"AB",
                                  u"~#&R红&G绿",
                                  u"a\r\nb",
                                  u"",
                                  u"€丂"};

QByteArray RandomFrame(QRandomGenerator& random) {
  return ledcfg::testing::RandomCommandOf(random, kTexts).frame;
}

}  // namespace

class TestSoakLine : public QObject {
  Q_OBJECT

 private slots:
  void TenThousandFrames() {
    qInfo("seed %u, %d frames", kSeed, kFrames);
    QRandomGenerator random(kSeed);
    testing::PtyPair line;
    QtSerialPort port([&line](int) { return line.device(); });
    SerialLink link(port);
    link.OpenPort(1);
    QVERIFY(link.IsOpen());

    QList<QByteArray> sent;
    QByteArray stream;
    qsizetype total = 0;
    for (int i = 0; i < kFrames; ++i) {
      const QByteArray frame = RandomFrame(random);
      link.ResetStep();
      QVERIFY(link.WriteStep(frame));
      sent << frame;
      total += frame.size();
      // As a device does, the far end takes each frame before the next reset.
      stream += line.Read(int(frame.size()));
      QCOMPARE(stream.size(), total);
    }
    // Nothing besides: what the link writes next comes right after them.
    QVERIFY(link.WriteStep("end"));
    QCOMPARE(line.Read(3), QByteArray("end"));

    qsizetype at = 0;
    for (int i = 0; i < kFrames; ++i) {
      const FrameStart start = FindFrame(QByteArrayView(stream).sliced(at));
      QCOMPARE(start.kind, FrameStart::Kind::kFrame);
      const QByteArray found = stream.mid(at, start.length);
      QCOMPARE(found.toHex(' '), sent[i].toHex(' '));
      const DecodeOutcome decoded = DecodeFrame(found);
      QVERIFY2(decoded.frame && decoded.frame->check_ok, qPrintable(decoded.problem));
      at += start.length;
    }
    QCOMPARE(at, stream.size());
  }
};

QTEST_GUILESS_MAIN(TestSoakLine)
#include "tst_soak_line.moc"
