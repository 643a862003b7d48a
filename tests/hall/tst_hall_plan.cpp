// SPDX-License-Identifier: MIT
// A hall's plan: its commands and problems in the file's order, and the
// time the line is kept: each frame, the master module's answer where one
// is awaited, and a gap between two frames but none before the first.
#include <QBuffer>
#include <QTest>

#include "hall/hall_file.h"
#include "hall/hall_plan.h"
#include "protocol/line.h"

using namespace ledcfg;

class TestHallPlan : public QObject {
  Q_OBJECT

 private slots:
  void TheTimeOfAHall_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("commands");
    QTest::addColumn<qint64>("frames_ms");  // the frames' own line time
    QTest::addColumn<int>("answers");
    const qint64 volume = LineTimeMs(7);  // 80 C0 4C 33 30 1A 55
    const qint64 read = LineTimeMs(6);
    QTest::newRow("one") << QByteArray("volume --address 0 --volume 30 --yes\n") << 1 << volume
                         << 0;
    QTest::newRow("two and a comment")
        << QByteArray("volume --address 0 --volume 30 --yes\n# x\nmaster-read\n") << 2
        << volume + read << 1;
  }
  void TheTimeOfAHall() {
    QFETCH(QByteArray, file);
    QFETCH(int, commands);
    QFETCH(qint64, frames_ms);
    QFETCH(int, answers);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    auto opened = OpenHall(QStringLiteral("hall.txt"), &buffer, QStringLiteral("hall.txt"), {});
    QVERIFY(std::holds_alternative<OpenedHall>(opened));
    const HallPlan plan = PlanHall(*std::get<OpenedHall>(opened).commands, 1000, 300);
    QCOMPARE(plan.commands, commands);
    QCOMPARE(plan.problems, 0);
    QCOMPARE(plan.entries.size(), commands);
    QCOMPARE(plan.total_ms, frames_ms + (commands - 1) * 1000 + answers * 300);
  }

  // A hall's file is read up to its limit, and no further.
  void AFileAtItsLimit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << kLongestBatch << true;
    QTest::newRow("a byte over") << kLongestBatch + 1 << false;
  }
  void AFileAtItsLimit() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // A command, then comments up to the size.
    QByteArray file("master-read\n");
    const QByteArray comment = "#" + QByteArray(1022, 'x') + "\n";
    while (file.size() + comment.size() <= size) file += comment;
    file += "#" + QByteArray(size - file.size() - 2, 'x') + "\n";
    QCOMPARE(file.size(), size);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    auto opened = OpenHall(QStringLiteral("hall.txt"), &buffer, QStringLiteral("hall.txt"), {});
    QCOMPARE(std::holds_alternative<OpenedHall>(opened), read);
    if (read) {
      QCOMPARE(PlanHall(*std::get<OpenedHall>(opened).commands, kFrameGapMs, 500).commands, 1);
    } else {
      const HallRefusal& refused = std::get<HallRefusal>(opened);
      QCOMPARE(refused.kind, HallRefusal::Kind::kWhole);
      QCOMPARE(refused.text,
               QStringLiteral("hall.txt: larger than 4 MiB, which no hall's batch comes near"));
    }
  }

  void ProblemsStandInTheirPlace() {
    QByteArray file(
        "volume --address 1 --volume 30\nvolume --address 2 --volume 300\n"
        "master-read\n");
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    auto opened = OpenHall(QStringLiteral("hall.txt"), &buffer, QStringLiteral("hall.txt"), {});
    const HallPlan plan = PlanHall(*std::get<OpenedHall>(opened).commands, kFrameGapMs, 500);
    QCOMPARE(plan.commands, 2);
    QCOMPARE(plan.problems, 1);
    QCOMPARE(plan.entries.size(), 3);
    QVERIFY(!plan.entries[1].command);
    QCOMPARE(plan.entries[1].number, 2);
    QCOMPARE(plan.entries[1].where, QStringLiteral("hall.txt:2: "));
    QVERIFY(plan.entries[1].problem.contains(QString::fromUtf8("0到99")));
    QCOMPARE(plan.entries[2].number, 3);
  }
};

QTEST_GUILESS_MAIN(TestHallPlan)
#include "tst_hall_plan.moc"
