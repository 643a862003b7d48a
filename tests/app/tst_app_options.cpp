// SPDX-License-Identifier: MIT
// The program itself: --help and --version, a plain start that opens port 1
// as the system lists it and shows the window, --port, and an end asked for
// from outside that lets the port go. Every start sees a system of the
// test's own (a sysfs tree whose one port is a pseudo-terminal), so that no
// regression can reach a serial port of this machine.
#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "support/isolation.h"
#include "support/pty_pair.h"

using ledcfg::testing::PtyPair;
using ledcfg::testing::SignalChild;

namespace {

const QString kProgram = QStringLiteral(LEDCFG_PROGRAM);
const QString kTitle = QString::fromUtf8("无线主控|控制卡|音箱|设置T41.20");

// A system whose only serial port, a USB adapter, is `line`.
class System {
 public:
  explicit System(const PtyPair* line) {
    const QString tty = dir_.filePath("sys/devices/usb1/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0");
    QDir().mkpath(tty);
    QDir().mkpath(dir_.filePath("sys/class/tty"));
    QDir().mkpath(dir_.filePath("dev"));
    QFile::link("../../../ttyUSB0", tty + "/device");
    QFile::link(tty, dir_.filePath("sys/class/tty/ttyUSB0"));
    if (line) QFile::link(line->device(), dir_.filePath("dev/ttyUSB0"));
  }
  QProcessEnvironment Environment(const QString& platform = QStringLiteral("offscreen")) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("LEDCFG_SYSFS_ROOT"), dir_.path());
    return environment;
  }

 private:
  QTemporaryDir dir_;
};

// Waits until `done` holds or `program` has ended: a program that ended does
// nothing any more, however long the wait.
bool WaitWhileRunning(const QProcess& program, const std::function<bool()>& done, int timeout_ms) {
  const bool settled = QTest::qWaitFor(
      [&] { return program.state() == QProcess::NotRunning || done(); }, timeout_ms);
  return settled && done();
}

// Waits until `program` has opened `line`.
bool WaitToOpen(const PtyPair& line, const QProcess& program) {
  return WaitWhileRunning(
      program, [&] { return line.OpenedAt9600(); }, 10000);
}

// The serial ports' lock files of the device the program opened.
QStringList LockFiles(const QString& device) {
  const QString name = QStringLiteral("LCK..") + device.mid(5).replace('/', '_');
  QStringList found;
  for (const char* folder : {"/run/lock", "/var/lock"}) {
    if (QFile::exists(QLatin1String(folder) + '/' + name)) found << QLatin1String(folder);
  }
  return found;
}

// An X server of the test's own. Suites run side by side start servers at
// the same moment, and where Xvfb picks the display itself two can take one
// number (the second then serves another test's windows). So each tries
// numbers of this process's own in turn; Xvfb says the number once it is
// ready on it, and ends at once where another server holds it.
class Display {
 public:
  // `screen` as Xvfb takes it, 1024x768x24; its own size where empty.
  explicit Display(const QString& screen = {}) {
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList size =
        screen.isEmpty() ? QStringList() : QStringList{QStringLiteral("-screen"), "0", screen};
    // Numbers are not taken twice in one test run: a server of an earlier
    // test that is still ending would remove the new one's socket.
    static int next = 0;
    for (int attempt = 0; attempt < 20 && name_.isEmpty(); ++attempt) {
      const QString number = QString::number(1000 + (getpid() * 37 + next++ * 101) % 30000);
      // -noreset: an X server resets when its last client goes, and a
      // program that connects meanwhile (the window, while the test's
      // xwininfo has just looked) is turned away.
      server_.start(
          QStringLiteral("Xvfb"),
          QStringList{":" + number, "-displayfd", "1", "-nolisten", "tcp", "-noreset"} + size);
      // A server that is merely slow (its keymap is compiled at the start,
      // which takes long on a busy machine) is waited for; only one that
      // ends, the number being taken, makes way for the next number. What it
      // says may come in pieces: only a whole line counts.
      QString said;
      QDeadlineTimer deadline(60000);
      while (!deadline.hasExpired()) {
        if (server_.canReadLine()) {
          said = QString::fromLatin1(server_.readLine()).trimmed();
          break;
        }
        if (server_.state() == QProcess::NotRunning) break;
        server_.waitForReadyRead(100);
      }
      if (said == number) {
        name_ = ":" + number;
      } else {
        tried_ +=
            QStringLiteral(" :%1 (%2, said \"%3\", exit %4)")
                .arg(number, server_.state() == QProcess::NotRunning ? "ended" : "running", said)
                .arg(server_.exitCode());
        // Ended, so that it leaves neither lock file nor socket behind.
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
      }
    }
  }
  ~Display() {
    SignalChild(server_.processId(), SIGTERM);
    server_.waitForFinished(5000);
  }
  QString name() const { return name_; }
  // For a failure: the numbers tried, and what came of each.
  QString tried() const { return QStringLiteral("no X server started:") + tried_; }
  // The environment of a program shown here, on `system`'s ports.
  QProcessEnvironment For(const System& system) const {
    QProcessEnvironment environment = system.Environment(QStringLiteral("xcb"));
    environment.insert("DISPLAY", name_);
    return environment;
  }
  // Where the window with this title lies on the screen: its top left corner.
  QPoint Corner(const QString& title) const {
    const QString info = Info({"-name", title});
    auto value = [&info](const char* key) {
      const qsizetype at = info.indexOf(QLatin1String(key));
      return at < 0 ? 0
                    : info.mid(at + qsizetype(strlen(key))).section('\n', 0, 0).trimmed().toInt();
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:")};
  }
  // Whether a window with this title is mapped and can be seen.
  bool Shows(const QString& title) const {
    return Info({"-name", title}).contains("Map State: IsViewable");
  }
  // Waits until it is, while `program` runs.
  bool WaitToShow(const QString& title, const QProcess& program) const {
    return WaitWhileRunning(
        program, [&] { return Shows(title); }, 60000);
  }
  // For a failure: what the program said and which windows the server has.
  QString Why(QProcess& program) const {
    return QStringLiteral(
               "display %1 (server %2, socket %3); the program is %4; it said: %5; the windows: %6")
        .arg(name_, server_.state() == QProcess::Running ? "running" : "ended",
             QFile::exists("/tmp/.X11-unix/X" + name_.mid(1)) ? "there" : "gone",
             program.state() == QProcess::Running ? "running" : "ended",
             QString::fromUtf8(program.readAllStandardError()),
             Info({"-root", "-tree"}).simplified());
  }

 private:
  QString Info(const QStringList& arguments) const {
    QProcess info;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", name_);
    info.setProcessEnvironment(environment);
    info.start(QStringLiteral("xwininfo"), arguments);
    info.waitForFinished(5000);
    return QString::fromUtf8(info.readAllStandardOutput());
  }

  QProcess server_;
  QString name_;
  QString tried_;
};

}  // namespace

class TestAppOptions : public QObject {
  Q_OBJECT

 private slots:
  // They need no display: a packager makes the man page on a build machine.
  void HelpAndVersion() {
    System system(nullptr);
    QProcess process;
    QProcessEnvironment environment = system.Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.start(kProgram, {"--version"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("ledcfg %1\n").arg(LEDCFG_VERSION));
    // Its name is its own, whatever its file is called.
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("renamed"));
    QVERIFY(QFile::copy(kProgram, renamed));
    process.start(renamed, {"--version"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("ledcfg %1\n").arg(LEDCFG_VERSION));

    for (const char* help : {"--help", "-h", "-?"}) {
      process.start(kProgram, {help});
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitStatus(), QProcess::NormalExit);
      QCOMPARE(process.exitCode(), 0);
      QVERIFY2(QString::fromUtf8(process.readAllStandardOutput()).contains("--port <PORT>"), help);
    }
    // Without a display a usage error is one too, naming what is wrong.
    process.start(kProgram, {"--bogus"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith("ledcfg: Unknown option 'bogus'.\n"));
    // A malformed server address can never answer: a usage error too.
    process.start(kProgram, {"--port", "rfc2217://127.0.0.1"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith("ledcfg: --port rfc2217://127.0.0.1: no TCP port"));
    // A word that is no file is no hall to open: a port given without
    // --port is said to be one, and two files are one too many.
    const QList<std::pair<QStringList, QString>> strays = {
        {{"COM3"}, "ledcfg: no such file 'COM3' (a port is given with --port)\n"},
        {{LEDCFG_EXAMPLES "/hall.csv", LEDCFG_EXAMPLES "/hall.txt"},
         "ledcfg: unexpected argument '" LEDCFG_EXAMPLES "/hall.txt'\n"}};
    for (const auto& [arguments, said] : strays) {
      process.start(kProgram, arguments);
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitCode(), 2);
      QVERIFY2(QString::fromUtf8(process.readAllStandardError()).startsWith(said),
               qPrintable(arguments.join(' ')));
    }
    // No display at all, or one that is not there: said, exit 2, no abort.
    for (const char* display : {"", ":65500"}) {
      QProcessEnvironment without = environment;
      if (*display) without.insert("DISPLAY", QString::fromLatin1(display));
      process.setProcessEnvironment(without);
      process.start(kProgram, {});
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitStatus(), QProcess::NormalExit);
      QCOMPARE(process.exitCode(), 2);
      QVERIFY2(QString::fromUtf8(process.readAllStandardError())
                   .contains("ledcfg: no display to show the window on: "),
               display);
    }
    process.setProcessEnvironment(environment);
    // Help that does not reach its reader (a full disk) is no success.
    for (const char* asked : {"--help", "--version"}) {
      process.setStandardOutputFile(QStringLiteral("/dev/full"));
      process.start(kProgram, {asked});
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitCode(), 1);
      QVERIFY2(QString::fromUtf8(process.readAllStandardError())
                   .contains("ledcfg: cannot write to standard output: No space left on device"),
               asked);
    }
  }

  // Started as the menu starts it: the window is shown, with its title, and
  // port 1 of the system's list is open. Only where the programs list the
  // test's own system: otherwise port 1 would be a port of this machine
  // (its console, on a build machine).
  void APlainStartShowsTheWindowOnPortOne() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xwininfo").isEmpty()) {
      QSKIP("needs Xvfb and xwininfo");
    }
    PtyPair line;
    System system(&line);
    QProcess ports;
    ports.setProcessEnvironment(system.Environment());
    ports.start(QStringLiteral(LEDCFG_CLI), {"ports"});
    QVERIFY(ports.waitForFinished(10000));
    const QString listed = QString::fromUtf8(ports.readAllStandardOutput());
    QVERIFY2(
        listed.count('\n') == 1 && listed.startsWith("COM1  ") && listed.contains("/dev/ttyUSB0"),
        qPrintable("not the test's own port list, so nothing is started: " + listed));
    Display display;
    QVERIFY2(!display.name().isEmpty(), qPrintable(display.tried()));
    QProcess process;
    process.setProcessEnvironment(display.For(system));
    process.start(kProgram);
    QVERIFY2(WaitToOpen(line, process), process.readAllStandardError().constData());
    QVERIFY2(display.WaitToShow(kTitle, process), qPrintable(display.Why(process)));
    QVERIFY(SignalChild(process.processId(), SIGTERM));
    QVERIFY(process.waitForFinished(10000));
  }

  // Scaled 2x on a 1024x768 screen the window is larger than the screen: it
  // starts at the screen's top left, where its title bar can be taken to
  // move it, not centred off the top.
  void AWindowLargerThanTheScreenStaysOnIt() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xwininfo").isEmpty()) {
      QSKIP("needs Xvfb and xwininfo");
    }
    PtyPair line;
    System system(nullptr);
    Display display(QStringLiteral("1024x768x24"));
    QVERIFY2(!display.name().isEmpty(), qPrintable(display.tried()));
    QProcessEnvironment environment = display.For(system);
    environment.insert("QT_SCALE_FACTOR", "2");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, {"--port", line.device()});
    QVERIFY2(display.WaitToShow(kTitle, process), qPrintable(display.Why(process)));
    const QPoint corner = display.Corner(kTitle);
    QVERIFY2(corner.x() >= 0 && corner.y() >= 0,
             qPrintable(QStringLiteral("at %1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(SignalChild(process.processId(), SIGTERM));
    QVERIFY(process.waitForFinished(10000));
  }

  // ledcfg FILE: the hall's window opens over the window, its file shown.
  void AHallGivenOpensTheHallWindow() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xwininfo").isEmpty()) {
      QSKIP("needs Xvfb and xwininfo");
    }
    PtyPair line;
    System system(nullptr);
    Display display;
    QVERIFY2(!display.name().isEmpty(), qPrintable(display.tried()));
    QProcessEnvironment environment = display.For(system);
    QTemporaryDir settings;
    environment.insert("XDG_CONFIG_HOME", settings.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    const QString hall = QStringLiteral(LEDCFG_EXAMPLES "/hall.csv");
    process.start(kProgram, {"--port", line.device(), hall});
    QVERIFY2(display.WaitToShow(QString::fromUtf8("发送大厅 — ") + hall, process),
             qPrintable(display.Why(process)));
    QVERIFY(display.Shows(kTitle));
    QVERIFY(SignalChild(process.processId(), SIGTERM));
    QVERIFY(process.waitForFinished(10000));
  }

  void PortOpensTheDeviceGiven() {
    PtyPair line;
    System system(nullptr);
    QVERIFY(!line.OpenedAt9600());
    QProcess process;
    process.setProcessEnvironment(system.Environment());
    process.start(kProgram, {"--port", line.device()});
    QVERIFY(process.waitForStarted());
    QVERIFY2(WaitToOpen(line, process), process.readAllStandardError().constData());
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(SignalChild(process.processId(), SIGTERM));
    QVERIFY(process.waitForFinished(10000));
  }

  // Asked to end from outside while a box is up, the window ends at once
  // all the same, the port let go: the start-up box of a port that is not
  // there, the box of a port that was lost.
  void AnEndAskedForWhileABoxIsUp_data() {
    QTest::addColumn<bool>("lost");
    QTest::newRow("the start-up box") << false;
    QTest::newRow("the box of a lost port") << true;
  }
  void AnEndAskedForWhileABoxIsUp() {
    QFETCH(bool, lost);
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xwininfo").isEmpty()) {
      QSKIP("needs Xvfb and xwininfo");
    }
    auto line = std::make_unique<PtyPair>();
    System system(nullptr);
    Display display;
    QVERIFY2(!display.name().isEmpty(), qPrintable(display.tried()));
    QProcess process;
    process.setProcessEnvironment(display.For(system));
    process.start(kProgram, {"--port", lost ? line->device() : ledcfg::testing::MissingDevice()});
    if (lost) {
      QVERIFY2(display.WaitToShow(kTitle, process), qPrintable(display.Why(process)));
      line.reset();
    }
    QVERIFY2(display.WaitToShow(QString::fromUtf8("错误提示"), process),
             qPrintable(display.Why(process)));
    QVERIFY(SignalChild(process.processId(), SIGTERM));
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
  }

  // Asked to end from outside, the window ends as when it is closed: the
  // port is let go and its lock file goes with it.
  void AnEndAskedForLetsThePortGo_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
  }
  void AnEndAskedForLetsThePortGo() {
    QFETCH(int, signal);
    PtyPair line;
    System system(nullptr);
    QProcess process;
    process.setProcessEnvironment(system.Environment());
    process.start(kProgram, {"--port", line.device()});
    QVERIFY2(WaitToOpen(line, process), process.readAllStandardError().constData());
    const QStringList locks = LockFiles(line.device());
    QVERIFY(SignalChild(process.processId(), signal));
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    if (locks.isEmpty()) QSKIP("no folder for lock files here: nothing to leave behind");
    QCOMPARE(LockFiles(line.device()), QStringList());
  }
};

QTEST_GUILESS_MAIN(TestAppOptions)
#include "tst_app_options.moc"
