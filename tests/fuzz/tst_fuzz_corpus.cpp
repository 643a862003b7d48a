// SPDX-License-Identifier: MIT
// Replays the kept fuzz corpus through every target: the inputs that once
// found something, and the ones that reach deep, stay fixed.
#include <QDir>
#include <QTest>

#include "targets.h"

using ledcfg::fuzz::kTargets;

class TestFuzzCorpus : public QObject {
  Q_OBJECT

 private slots:
  void Replay_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("input");
    int count = 0;
    for (int t = 0; t < int(std::size(kTargets)); ++t) {
      const QDir dir(QStringLiteral(LEDCFG_CORPUS_DIR "/") + QLatin1String(kTargets[t].name));
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::addRow("%s/%s", kTargets[t].name, qPrintable(name)) << t << file.readAll();
        ++count;
      }
    }
    QVERIFY2(count > 0, "no corpus found");
  }
  void Replay() {
    QFETCH(int, target);
    QFETCH(QByteArray, input);
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.constData());
    QCOMPARE(kTargets[target].target(data, std::size_t(input.size())), 0);
  }
};

QTEST_APPLESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
