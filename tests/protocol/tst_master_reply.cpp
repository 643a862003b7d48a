// SPDX-License-Identifier: MIT
#include <QTest>

#include "protocol/master_reply.h"

using namespace ledcfg;
using Outcome = MasterReply::Outcome;

// QTest::addColumn and QFETCH carry column values through Qt's meta-type system, which this makes
// the enum known to; it stands at global scope, so the name is written in full.
Q_DECLARE_METATYPE(ledcfg::MasterReply::Outcome)

class TestMasterReply : public QObject {
  Q_OBJECT

 private slots:
  void Replies_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("channel");
    auto row = [](const char* name, const QByteArray& received, Outcome outcome, int channel) {
      QTest::newRow(name) << received << outcome << channel;
    };
    // 'R' (0x52) at index 2, then tens and units: 0x31 0x37 gives 1 * 10 + 7 = 17.
    row("channel 17", QByteArray::fromHex("BFC35231371A"), Outcome::kChannel, 17);
    // Neither the first two bytes nor a closing 0x1A decide the outcome: five bytes are enough,
    // and "08" reads as 8.
    row("channel 8", QByteArray::fromHex("0000523038"), Outcome::kChannel, 8);
    row("channel 0", QByteArray::fromHex("FFFF523030"), Outcome::kChannel, 0);
    row("channel 45", QByteArray::fromHex("BFC352343501"), Outcome::kChannel, 45);
    row("channel 99", QByteArray::fromHex("BFC3523939"), Outcome::kChannel, 99);
    row("letter E", QByteArray::fromHex("BFC345323301"), Outcome::kBadData, 0);
    row("letter digit", QByteArray::fromHex("BFC352413101"), Outcome::kBadData, 0);
    // 0x3A is ':', the first value after '9', so it pins the upper edge of the digit check.
    row("units not digit", QByteArray::fromHex("BFC352313A01"), Outcome::kBadData, 0);
    // The boundary between the two failures: four bytes count as a damaged reply, three as none.
    row("exactly 4 bytes", QByteArray::fromHex("BFC35231"), Outcome::kBadData, 0);
    row("3 bytes", QByteArray::fromHex("BFC352"), Outcome::kNoReply, 0);
    row("none", QByteArray(), Outcome::kNoReply, 0);
    QByteArray thirty = QByteArray::fromHex("BFC3523233") + QByteArray(25, 'R');
    row("30 bytes", thirty, Outcome::kChannel, 23);
    row("100000 bytes", QByteArray::fromHex("BFC3523233") + QByteArray(99995, '\xFF'),
        Outcome::kChannel, 23);
  }
  void Replies() {
    QFETCH(QByteArray, received);
    QFETCH(Outcome, outcome);
    QFETCH(int, channel);
    const MasterReply reply = CheckMasterReply(received);
    QCOMPARE(reply.outcome, outcome);
    // The channel means something only with kChannel; the 0 in the failing rows is a filler and is
    // not compared.
    if (outcome == Outcome::kChannel) QCOMPARE(reply.channel, channel);
  }

  void Messages() {
    QCOMPARE(ReplyErrorText(Outcome::kNoReply), QString::fromUtf8("与主控模块通信失败！"));
    QCOMPARE(ReplyErrorText(Outcome::kBadData), QString::fromUtf8("与主控模块通信数据错误！"));
  }
};

QTEST_APPLESS_MAIN(TestMasterReply)
#include "tst_master_reply.moc"
