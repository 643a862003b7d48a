// SPDX-License-Identifier: MIT
// The helpers that keep a test to itself: a signal only ever reaches a live
// child of the test, never the process group that pid 0 names.
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>

#include "support/isolation.h"

using ledcfg::testing::SignalChild;

class TestIsolation : public QObject {
  Q_OBJECT

 private slots:
  void SignalsOnlyALiveChild_data() {
    QTest::addColumn<qint64>("pid");
    QTest::newRow("0, the whole process group") << qint64(0);
    QTest::newRow("-1, every process") << qint64(-1);
    QTest::newRow("init, no child") << qint64(1);
    QTest::newRow("the test itself") << qint64(getpid());
  }
  void SignalsOnlyALiveChild() {
    QFETCH(qint64, pid);
    // SIGCONT harms nothing, should it get through.
    QVERIFY(!SignalChild(pid, SIGCONT));
  }

  void SignalsALiveChildButNotAnEndedOne() {
    QProcess child;
    child.start("sleep", {"30"});
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    QVERIFY(SignalChild(pid, SIGTERM));
    QVERIFY(child.waitForFinished(5000));
    // Ended and reaped: its number may be another's by now.
    QVERIFY(!SignalChild(pid, SIGTERM));
    QCOMPARE(child.processId(), qint64(0));
    QVERIFY(!SignalChild(child.processId(), SIGTERM));
  }
};

QTEST_GUILESS_MAIN(TestIsolation)
#include "tst_isolation.moc"
