// SPDX-License-Identifier: MIT
// Splitting a line's bytes into frames as they arrive: by the protocol's
// marks, and at a silence, which ends whatever is pending.
#include <QTest>
#include <utility>

#include "cli/frame_stream.h"
#include "protocol/text_payload.h"

using namespace ledcfg::cli;
using Kind = FrameStream::Piece::Kind;

struct Arrival {
  const char* hex;
  bool silence_after = false;  // the line falls silent after these bytes
};
using Arrivals = QList<Arrival>;
using Pieces = QList<std::pair<Kind, QByteArray>>;
Q_DECLARE_METATYPE(Arrivals)
Q_DECLARE_METATYPE(Pieces)

class TestFrameStream : public QObject {
  Q_OBJECT

 private slots:
  void Splits_data() {
    QTest::addColumn<Arrivals>("arrivals");
    QTest::addColumn<Pieces>("pieces");  // after a final silence
    auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    QTest::newRow("a whole frame")
        << Arrivals{{"81C04332331A58"}} << Pieces{{Kind::kFrame, hex("81C04332331A58")}};
    QTest::newRow("a frame in pieces, no silence between")
        << Arrivals{{"81C043", false}, {"3233", false}, {"1A58", false}}
        << Pieces{{Kind::kFrame, hex("81C04332331A58")}};
    QTest::newRow("a cut frame, a silence, a whole one")
        << Arrivals{{"81C043", true}, {"81C04332331A58", false}}
        << Pieces{{Kind::kIncomplete, hex("81C043")}, {Kind::kFrame, hex("81C04332331A58")}};
    QTest::newRow("a W with a wrong check byte, then a silence")
        << Arrivals{{"BFC35741421A00", true}} << Pieces{{Kind::kFrame, hex("BFC35741421A00")}};
    QTest::newRow("noise, then a frame")
        << Arrivals{{"0102"}, {"81C04332331A58"}}
        << Pieces{{Kind::kNoise, hex("0102")}, {Kind::kFrame, hex("81C04332331A58")}};
    QTest::newRow("two text frames glued")
        << Arrivals{{"BFC3530B0B1ABFC34468691A"}}
        << Pieces{{Kind::kFrame, hex("BFC3530B0B1A")}, {Kind::kFrame, hex("BFC34468691A")}};
    QTest::newRow("cut at the end")
        << Arrivals{{"81C04332"}} << Pieces{{Kind::kIncomplete, hex("81C04332")}};
    // Whole by their marks, and malformed: told as frames, which read back bad.
    QTest::newRow("a byte from 0xC0 up in a text is no frame's start")
        << Arrivals{{"85C044FF1A", true}} << Pieces{{Kind::kFrame, hex("85C044FF1A")}};
    QTest::newRow("one digit, then the end mark and check byte")
        << Arrivals{{"85C043321A58", true}} << Pieces{{Kind::kFrame, hex("85C043321A58")}};
    QTest::newRow("an R with one digit, then the next frame")
        << Arrivals{{"BFC352321A81C04332331A58"}}
        << Pieces{{Kind::kFrame, hex("BFC352321A")}, {Kind::kFrame, hex("81C04332331A58")}};
  }
  void Splits() {
    QFETCH(Arrivals, arrivals);
    QFETCH(Pieces, pieces);
    FrameStream stream;
    QList<FrameStream::Piece> got;
    for (const Arrival& a : arrivals) {
      got += stream.Feed(QByteArray::fromHex(a.hex));
      if (a.silence_after) got += stream.Flush();
    }
    got += stream.Flush();
    QCOMPARE(got.size(), pieces.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      QCOMPARE(got[i].kind, pieces[i].first);
      QCOMPARE(got[i].bytes.toHex(), pieces[i].second.toHex());
    }
    QVERIFY(!stream.HasPending());
  }

  // The rest of a frame too long to keep is passed over up to the byte where
  // the next frame begins, whichever address that frame is for.
  void AFrameTooLongEndsWhereTheNextBegins_data() {
    QTest::addColumn<QByteArray>("next");
    QTest::newRow("to address 0, from 80") << QByteArray::fromHex("80C04332331A59");
    QTest::newRow("to address 1") << QByteArray::fromHex("81C04332331A58");
    QTest::newRow("to the master module") << QByteArray::fromHex("BFC34332331A58");
  }
  void AFrameTooLongEndsWhereTheNextBegins() {
    QFETCH(QByteArray, next);
    FrameStream stream;
    QList<FrameStream::Piece> got =
        stream.Feed(QByteArray::fromHex("BFC357") + QByteArray(2 * ledcfg::kMaxTextPayload, 'a'));
    got += stream.Feed(next);
    got += stream.Flush();
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.first().kind, Kind::kTooLong);
    QCOMPARE(got.last().kind, Kind::kFrame);
    QCOMPARE(got.last().bytes.toHex(), next.toHex());
  }

  // When the time of a silence is up, what the line has received in the
  // meantime is taken in first: a program held up for a while has the rest
  // of the frame waiting in the driver, and that was no silence.
  void BytesInTheDriverAreNoSilence() {
    QList<FrameStream::Piece> got;
    QByteArray in_the_driver = QByteArray::fromHex("32331A58");
    TimedFrameStream stream([&got](const QList<FrameStream::Piece>& pieces) { got += pieces; },
                            [&in_the_driver] { return std::exchange(in_the_driver, {}); });
    stream.Feed(QByteArray::fromHex("81C043"));
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.first().kind, Kind::kFrame);
    QCOMPARE(got.first().bytes.toHex(), QByteArray("81c04332331a58"));
  }

  // The same with a port that announces what it takes in at once: the rest
  // of the frame is fed while it is taken in, and nothing comes back. Here it
  // comes in two pieces, a silence's time apart.
  void BytesFedWhileTakenInAreNoSilence() {
    QList<FrameStream::Piece> got;
    QList<QByteArray> in_the_driver = {QByteArray::fromHex("3233"), QByteArray::fromHex("1A58")};
    TimedFrameStream* fed_to = nullptr;
    TimedFrameStream stream([&got](const QList<FrameStream::Piece>& pieces) { got += pieces; },
                            [&] {
                              if (!in_the_driver.isEmpty()) fed_to->Feed(in_the_driver.takeFirst());
                              return QByteArray();
                            });
    fed_to = &stream;
    stream.Feed(QByteArray::fromHex("81C043"));
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.first().kind, Kind::kFrame);
    QCOMPARE(got.first().bytes.toHex(), QByteArray("81c04332331a58"));
  }

  // A frame cut short by a silence is told at its end, as the line goes quiet.
  void ASilenceEndsTheFrame() {
    QList<FrameStream::Piece> got;
    TimedFrameStream stream([&got](const QList<FrameStream::Piece>& pieces) { got += pieces; },
                            [] { return QByteArray(); });
    stream.Feed(QByteArray::fromHex("81C043"));
    QCOMPARE(got.size(), 0);
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.first().kind, Kind::kIncomplete);
  }
};

QTEST_GUILESS_MAIN(TestFrameStream)
#include "tst_frame_stream.moc"
