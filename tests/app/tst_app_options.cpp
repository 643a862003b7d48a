// The program's own options: --help, --version, and --port, which makes the
// window start on a device of the test's instead of the machine's COM1.
#include <termios.h>

#include <QProcess>
#include <QTest>

#include "support/pty_pair.h"

using ledcfg::testing::PtyPair;

namespace {

const QString kProgram = QStringLiteral(LEDCFG_PROGRAM);

QProcessEnvironment Offscreen() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// A pseudo-terminal's far end sees the line settings its device end was
// given: 9600 bit/s once the program has opened it.
bool OpenedAt9600(const PtyPair& line) {
  termios t{};
  return tcgetattr(line.far_end(), &t) == 0 && cfgetospeed(&t) == B9600;
}

}  // namespace

class TestAppOptions : public QObject {
  Q_OBJECT

 private slots:
  void HelpAndVersion() {
    QProcess process;
    process.setProcessEnvironment(Offscreen());
    process.start(kProgram, {"--version"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("ledcfg %1\n").arg(LEDCFG_VERSION));

    process.start(kProgram, {"--help"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains("--port <PORT>"));
  }

  void PortOpensTheDeviceGiven() {
    PtyPair line;
    QVERIFY(!OpenedAt9600(line));
    QProcess process;
    process.setProcessEnvironment(Offscreen());
    process.start(kProgram, {"--port", line.device()});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(OpenedAt9600(line), 10000);
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
  }
};

QTEST_GUILESS_MAIN(TestAppOptions)
#include "tst_app_options.moc"
