// SPDX-License-Identifier: MIT
// ledcfg-cli monitor on a pseudo-terminal: what it prints for a stream of
// every command's frames with noise, a cut frame and silences between, the
// same as JSON objects, and that it never writes a byte to the line.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

#include "cli/monitor.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using ledcfg::testing::PtyPair;
using ledcfg::testing::SignalChild;

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

// What the line carries, in one burst: every command's frame, a reply,
// noise, and a frame cut short by the next one's start. Each is told when
// the bytes after it show where it ends: no silence is needed for that.
const char* const kStream[] = {
    "81C04332331A58",
    "81C04C30311A57",
    "BFC35232331A",
    "BFC35232331A",  // the module's answer
    "BFC34530371A58",
    "85C04100060001100001411A0C",
    "81C0401041341042331043301044321A",
    "81C05741421A4E",
    "BFC3530B0B0B060D030A0D0B090E020C010D091A",
    "BFC3442E30303143303453311A",
    "0102",
    "81C043",
    "81C04332331A59",
};

const QStringList kLines = {
    "C channel address=1 channel=23 check=58 ok",
    "L volume address=1 volume=1 check=57 ok",
    "R master-read address=255 channel=23",
    "R master-read address=255 channel=23",
    "E master-write address=255 channel=7 check=58 ok",
    QString::fromUtf8("A basic address=5 new-address=6 rows=1 chars=16 data=正向 oe=反向 "
                      "matrix=16 check=0C ok"),
    QString::fromUtf8("@ extended address=1 speed=最慢 (34) effect=下移闪烁/左移/上移 (33) "
                      "blink=0 (30) align=下对齐 (32)"),
    "W window-name address=1 text=\"AB\" text-bytes=2 check=4E ok",
    QString::fromUtf8("S initial-content address=255 text=\"欢迎光临\" text-bytes=8"),
    "D display address=255 text=\".001C04S1\" text-bytes=9",
    "noise 01 02",
    "cut short 81 C0 43",
    "C channel address=1 channel=23 check=59 wrong, expected 58",
    "frames: 11 (@ 1, A 1, C 2, D 1, E 1, L 1, R 2, S 1, W 1)",
    "bad check bytes: 1",
    "bad frames: 0",
    "cut short: 1",
    "noise bytes: 2",
    "bytes but no frames, hinted: 0",
};

// Runs the monitor over the stream, ends it as Ctrl-C does, and gives its lines.
QStringList Monitor(PtyPair& line, const QStringList& options, int* code = nullptr,
                    QString* err = nullptr, int lines = 13) {
  QProcess process;
  process.start(kCli, QStringList{"monitor", "--port", line.device()} + options);
  if (!process.waitForStarted()) return {};
  // Listening once it has set the line to 9600 bit/s.
  if (!QTest::qWaitFor([&line] { return line.OpenedAt9600(); }, 10000)) return {};
  QByteArray stream;
  for (const char* hex : kStream) stream += QByteArray::fromHex(hex);
  line.Write(stream);
  // The last frame is told once its bytes are in: the monitor has seen it all.
  if (!QTest::qWaitFor(
          [&process, lines] {
            process.waitForReadyRead(10);
            return process.peek(1 << 20).count('\n') >= lines;
          },
          10000)) {
    return {};
  }
  SignalChild(process.processId(), SIGINT);
  process.waitForFinished(5000);
  if (code) *code = process.exitCode();
  if (err) *err = QString::fromUtf8(process.readAllStandardError());
  return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The local time each line starts with, to the millisecond.
const QRegularExpression kTime(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
// The same at the start of a sheet's comment row.
const QRegularExpression kCommentTime(QStringLiteral("(?<=^# )\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));

// Bytes a process has read so far, by every read it made.
qint64 BytesRead(qint64 pid) {
  QFile io(QStringLiteral("/proc/%1/io").arg(pid));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  }
  return -1;
}

// A FIFO at `path` and the test's own reader of it, which the monitor
// does not inherit; -1 where either cannot be made.
int FifoWithAReader(const QString& path) {
  if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0) return -1;
  return open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A monitor running on a line, for the tests that watch it as it goes.
class Listener {
 public:
  Listener(const QString& port, const QStringList& options = {}) {
    process_.start(kCli, QStringList{"monitor", "--port", port} + options);
  }
  ~Listener() {
    SignalChild(process_.processId(), SIGKILL);
    process_.waitForFinished(5000);
  }
  QProcess& process() { return process_; }
  // Its lines so far, the time each begins with taken off.
  QStringList Lines() {
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    QStringList lines = out_.split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line.remove(kTime).remove(kCommentTime);
    return lines;
  }
  // Waits for a line that begins with `start`.
  bool WaitFor(const QString& start, int timeout_ms = 10000) {
    return QTest::qWaitFor(
        [&] {
          process_.waitForReadyRead(10);
          const QStringList lines = Lines();
          return std::any_of(lines.begin(), lines.end(),
                             [&](const QString& line) { return line.startsWith(start); });
        },
        timeout_ms);
  }
  // Ends it as Ctrl-C or SIGTERM does; its exit code.
  int End(int signal) {
    SignalChild(process_.processId(), signal);
    return Finished();
  }
  int Finished() {
    process_.waitForFinished(10000);
    Lines();
    return process_.exitCode();
  }
  QString Err() { return err_ += QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QProcess process_;
  QString out_;
  QString err_;
};

}  // namespace

class TestMonitor : public QObject {
  Q_OBJECT

 private slots:
  void LinesForEveryKindOfTraffic() {
    PtyPair line;
    QTemporaryDir dir;
    const QString log = dir.filePath("bus.log");
    int code = -1;
    QStringList lines = Monitor(line, {"--log", log}, &code);
    QCOMPARE(code, 0);
    // Nothing at all was written to the line.
    QCOMPARE(line.ReadNow(), QByteArray());
    QFile logged(log);
    QVERIFY(logged.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(logged.readAll()).split('\n', Qt::SkipEmptyParts), lines);
    // The summary's six lines carry no time.
    for (qsizetype i = 0; i < lines.size() - 6; ++i) {
      QVERIFY2(kTime.match(lines[i]).hasMatch(), qPrintable(lines[i]));
      lines[i].remove(kTime);
    }
    QCOMPARE(lines, kLines);
  }

  // As a sheet that send takes again: a header, one row a frame, the rest
  // as comment rows with their time, the summary on standard error; the log
  // the same bytes as the output.
  void ASheetOfTheBus() {
    PtyPair line;
    QTemporaryDir dir;
    const QString log = dir.filePath("bus.csv");
    int code = -1;
    QString err;
    QStringList lines = Monitor(line, {"--csv", "--log", log}, &code, &err, 14);
    QCOMPARE(code, 0);
    QFile logged(log);
    QVERIFY(logged.open(QIODevice::ReadOnly));
    const QByteArray bytes = logged.readAll();
    QCOMPARE(QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts), lines);
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    for (QString& row : lines) row.remove(kCommentTime);
    const QStringList rows = {
        QString::fromUtf8("\uFEFFcommand,address,new-address,rows,chars,data,oe,matrix,effect,"
                          "speed,blink,align,channel,volume,text,yes\r"),
        "channel,1,,,,,,,,,,,23,,,\r",
        "volume,1,,,,,,,,,,,,1,,\r",
        "master-read,255,,,,,,,,,,,23,,,\r",
        "master-read,255,,,,,,,,,,,23,,,\r",
        "master-write,255,,,,,,,,,,,7,,,\r",
        QString::fromUtf8("basic,5,6,1,16,正向,反向,16,,,,,,,,\r"),
        QString::fromUtf8("extended,1,,,,,,,下移闪烁,最慢,0,下对齐,,,,\r"),
        "window-name,1,,,,,,,,,,,,,AB,\r",
        QString::fromUtf8("initial-content,255,,,,,,,,,,,,,欢迎光临,\r"),
        "display,255,,,,,,,,,,,,,.001C04S1,\r",
        "# noise 01 02\r",
        "# cut short 81 C0 43\r",
        "# frame with a wrong check byte: 81 C0 43 32 33 1A 59\r"};
    QCOMPARE(lines, rows);
    QCOMPARE(err.split('\n', Qt::SkipEmptyParts), kLines.mid(13));
    // Sent again, the sheet gives the frames the line carried. Nothing
    // answers the master module's rows here: they fail and the rest goes on.
    PtyPair again;
    QProcess send;
    send.start(kCli, {"send", "--port", again.device(), "--keep-going", "--reply-wait", "1",
                      "--file", log});
    QByteArray frames;
    for (int i = 0; i < 10; ++i) frames += QByteArray::fromHex(kStream[i]);
    QCOMPARE(again.Read(frames.size()).toHex(' '), frames.toHex(' '));
    QVERIFY(send.waitForFinished(10000));
    QCOMPARE(send.exitCode(), 1);
    // The next run goes on in the same log, under its one header.
    PtyPair next;
    Monitor(next, {"--csv", "--log", log}, &code, nullptr, 14);
    QCOMPARE(code, 0);
    logged.close();
    QVERIFY(logged.open(QIODevice::ReadOnly));
    const QByteArray both = logged.readAll();
    QCOMPARE(both.count("command,address,"), 1);
    QCOMPARE(both.count("\nchannel,1,"), 2);
  }

  void RawAddsEachFramesHex() {
    PtyPair line;
    const QStringList lines = Monitor(line, {"--raw"});
    QVERIFY(lines.value(0).endsWith("check=58 ok 81 C0 43 32 33 1A 58"));
  }

  void JsonObjectsWithTheDocumentedKeys() {
    PtyPair line;
    const QStringList lines = Monitor(line, {"--json"});
    QCOMPARE(lines.size(), 14);
    QList<QJsonObject> objects;
    for (const QString& text : lines) {
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
      QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(text));
      objects << document.object();
    }
    const QJsonObject channel = objects[0];
    QCOMPARE(channel.keys(),
             (QStringList{"address", "check", "command", "fields", "hex", "kind", "name", "time"}));
    QCOMPARE(channel["kind"].toString(), "frame");
    QCOMPARE(channel["command"].toString(), "C");
    QCOMPARE(channel["address"].toInt(), 1);
    QCOMPARE(channel["fields"].toObject()["channel"].toString(), "23");
    QCOMPARE(channel["check"].toString(), "ok");
    QCOMPARE(channel["hex"].toString(), "81 C0 43 32 33 1A 58");
    QVERIFY(objects[2]["check"].isNull());
    QCOMPARE(objects[8]["text"].toString(), QString::fromUtf8("欢迎光临"));
    QCOMPARE(objects[8]["ambiguous"].toBool(), false);
    QCOMPARE(objects[10]["kind"].toString(), "noise");
    QCOMPARE(objects[11]["kind"].toString(), "incomplete");
    QCOMPARE(objects[12]["check"].toString(), "wrong");
    QCOMPARE(objects[13]["kind"].toString(), "summary");
    QCOMPARE(objects[13]["noise_bytes"].toInt(), 2);
    QCOMPARE(objects[13]["frames"].toObject()["R"].toInt(), 2);
  }

  // decode in a pipe tells each frame as it comes, while its input stays
  // open: what it told goes out before it waits for more.
  void DecodeTellsAFrameBeforeItsInputEnds_data() {
    QTest::addColumn<QStringList>("form");
    QTest::newRow("blocks") << QStringList{};
    QTest::newRow("json") << QStringList{"--json"};
    QTest::newRow("csv") << QStringList{"--csv"};
  }
  void DecodeTellsAFrameBeforeItsInputEnds() {
    QFETCH(QStringList, form);
    QProcess process;
    process.start(kCli, QStringList{"decode"} + form);
    QVERIFY(process.waitForStarted());
    process.write("81C04332331A58\n\n");
    QByteArray told;
    QTRY_VERIFY_WITH_TIMEOUT((told += process.readAllStandardOutput()).contains("channel"), 10000);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 0);
  }

  // decode --json gives the same object as the monitor, less the time.
  void DecodeJsonIsTheSameObject() {
    QProcess process;
    process.start(kCli, {"decode", "--json", "81C04332331A58"});
    QVERIFY(process.waitForFinished(5000));
    QJsonObject object = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(object["name"].toString(), "channel");
    PtyPair line;
    QJsonObject monitored =
        QJsonDocument::fromJson(Monitor(line, {"--json"}).value(0).toUtf8()).object();
    monitored.remove("time");
    QCOMPARE(object, monitored);
  }

  void ALostPortEndsIt() {
    PtyPair line;
    QProcess process;
    process.start(kCli, {"monitor", "--port", line.device()});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    line.CloseFarEnd();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith(QString::fromUtf8("串口已断开！请检查连接后重新选择串口！")));
  }

  // A frame still arriving when the monitor ends is told and counted as
  // cut short, not dropped.
  void AFrameStillArrivingAtTheEndIsCounted_data() {
    QTest::addColumn<int>("signal");  // 0: the port vanishes
    QTest::newRow("Ctrl-C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("the port vanishes") << 0;
  }
  void AFrameStillArrivingAtTheEndIsCounted() {
    QFETCH(int, signal);
    PtyPair line;
    Listener monitor(line.device());
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    // Taken in by the monitor (an idle one reads nothing else), and ended
    // long before a silence would end it.
    const qint64 pid = monitor.process().processId();
    const qint64 before = BytesRead(pid);
    QVERIFY(line.Write(QByteArray::fromHex("81C043")));
    QTRY_VERIFY_WITH_TIMEOUT(BytesRead(pid) >= before + 3 && line.WaitingAtDevice() == 0, 10000);
    int code = -1;
    if (signal) {
      code = monitor.End(signal);
    } else {
      line.CloseFarEnd();
      code = monitor.Finished();
    }
    QCOMPARE(code, signal ? 0 : 1);
    const QStringList lines = monitor.Lines();
    QVERIFY2(lines.contains("cut short 81 C0 43"), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("cut short: 1"));
  }

  // A frame cut short with no silence after it ends where the next frame's
  // first byte comes; noise is told in lines of at most 64 bytes; a frame
  // longer than any frame is told once and not kept.
  void TheLineAsItComes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString c = "C channel address=1 channel=23 check=58 ok";
    QTest::newRow("a cut frame, then a whole one")
        << QByteArray::fromHex("81C04381C04332331A58") << QStringList{"cut short 81 C0 43", c};
    const QByteArray noise(100, '\x01');
    QTest::newRow("a burst of noise")
        << noise + QByteArray::fromHex("81C04332331A58")
        << QStringList{"noise " + QString("01 ").repeated(63) + "01",
                       "noise " + QString("01 ").repeated(35) + "01", c};
    QTest::newRow("a text frame without its end")
        << QByteArray::fromHex("BFC353") + QByteArray(40000, '0') +
               QByteArray::fromHex("1A81C04332331A58")
        << QStringList{
               "bad frame (too long: no end mark in its first 32770 bytes; the rest was "
               "passed over) BF C3 53 30 30 30 30 30 30 30 30 30 30 30 30 30",
               c};
  }
  void TheLineAsItComes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    PtyPair line;
    Listener monitor(line.device());
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    QVERIFY(line.Write(bytes));
    QVERIFY(monitor.WaitFor("C channel"));
    QCOMPARE(monitor.Lines(), lines);
  }

  // Bytes that keep coming without a frame (a bus at another speed, A and B
  // swapped) get one hint, counted in the summary, however long they go on:
  // bytes that start no frame, or frames that are cut short or malformed.
  // The three kinds each have a monitor, all at once: the hint takes 10 s.
  void BytesWithoutFramesGetOneHint() {
    const QList<QByteArray> kinds = {QByteArray(8, '\x01'), QByteArray::fromHex("81C043"),
                                     QByteArray::fromHex("85C0410061")};
    std::vector<std::unique_ptr<PtyPair>> lines;
    std::vector<std::unique_ptr<Listener>> monitors;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
      lines.push_back(std::make_unique<PtyPair>());
      monitors.push_back(std::make_unique<Listener>(lines.back()->device()));
    }
    for (const auto& line : lines) QTRY_VERIFY_WITH_TIMEOUT(line->OpenedAt9600(), 10000);
    auto hints = [&](std::size_t k) {
      const QStringList said = monitors[k]->Lines();
      return std::count_if(said.begin(), said.end(),
                           [](const QString& l) { return l.startsWith("hint: "); });
    };
    // Each time a silence after the bytes, longer than the one that ends a frame.
    auto feed = [&] {
      for (std::size_t k = 0; k < lines.size(); ++k) lines[k]->Write(kinds[qsizetype(k)]);
      QThread::msleep(2 * ledcfg::cli::kSilenceMs);
      for (const auto& monitor : monitors) monitor->process().waitForReadyRead(0);
    };
    // Bytes until every monitor hints, and as long again after it.
    QVERIFY(QTest::qWaitFor(
        [&] {
          feed();
          for (std::size_t k = 0; k < lines.size(); ++k) {
            if (hints(k) == 0) return false;
          }
          return true;
        },
        3 * ledcfg::cli::kNoFramesHintMs));
    for (int i = 0; i < 20; ++i) feed();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      QCOMPARE(hints(k), 1);
      QCOMPARE(monitors[k]->End(SIGINT), 0);
      QVERIFY(monitors[k]->Lines().contains("bytes but no frames, hinted: 1"));
      QVERIFY(monitors[k]->Lines().filter("hint: ").first().contains(
          "check that the bus runs at 9600 bit/s 8N1 and that A and B are not swapped"));
    }
  }

  // Noise that never falls silent is told as it comes, a piece at a time,
  // not kept until a silence that may never come.
  void NoiseWithoutEndIsToldAsItComes() {
    PtyPair line;
    Listener monitor(line.device());
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    QVERIFY(QTest::qWaitFor(
        [&] {
          line.Write(QByteArray(16, '\x01'));
          monitor.process().waitForReadyRead(5);
          return !monitor.Lines().filter("noise 01 01").isEmpty();
        },
        10000));
    QCOMPARE(monitor.End(SIGINT), 0);
  }

  // The log is appended to: what an earlier run logged stays.
  void TheLogIsAppendedTo() {
    PtyPair line;
    QTemporaryDir dir;
    const QString log = dir.filePath("bus.log");
    QFile earlier(log);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier run\n");
    earlier.close();
    Listener monitor(line.device(), {"--log", log});
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    QVERIFY(line.Write(QByteArray::fromHex("81C04332331A58")));
    QVERIFY(monitor.WaitFor("C channel"));
    QCOMPARE(monitor.End(SIGINT), 0);
    QFile logged(log);
    QVERIFY(logged.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = logged.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("an earlier run"));
    QVERIFY(lines.value(1).endsWith("C channel address=1 channel=23 check=58 ok"));
  }

  // A log that takes no more ends the monitor, saying so, with its summary:
  // a FIFO whose reader went away.
  void ALogThatTakesNoWritesEndsIt() {
    PtyPair line;
    QTemporaryDir dir;
    const QString fifo = dir.filePath("bus.fifo");
    const int reader = FifoWithAReader(fifo);
    QVERIFY(reader >= 0);
    Listener monitor(line.device(), {"--log", fifo});
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    close(reader);
    QVERIFY(line.Write(QByteArray::fromHex("81C04332331A58")));
    QCOMPARE(monitor.Finished(), 1);
    QVERIFY2(monitor.Err().startsWith("cannot write " + fifo + ": Broken pipe"),
             qPrintable(monitor.Err()));
    QVERIFY(monitor.Lines().contains("frames: 1 (C 1)"));
  }

  // What someone else may have put under the log's name is refused before
  // the port is opened, and left as it was: nothing is written through a
  // link, a folder on the way swapped for a link, or into a device.
  void ALogThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a link to a file") << "link"
                                      << "it is a link, which is not followed";
    QTest::newRow("a FIFO without a reader") << "fifo"
                                             << "it is a FIFO without a reader";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder";
    QTest::newRow("a device") << "device"
                              << "it is a device";
    QTest::newRow("another user's folder link")
        << "folder link"
        << "the link shared on its way was placed by another user";
    QTest::newRow("another user's file")
        << "stranger file"
        << "it is a file of another user in a folder others can write";
  }
  void ALogThatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    PtyPair line;
    QTemporaryDir dir;
    // The victim: a file of the user's, which must stay as it is.
    const QString victim = dir.filePath("private/bus.log");
    QVERIFY(QDir(dir.path()).mkdir("private"));
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("kept\n");
    kept.close();
    QString log = dir.filePath("bus.log");
    const QByteArray path = QFile::encodeName(log);
    // A folder everyone may write, as /tmp or a group's folder is.
    QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    if (kind == "link") {
      QVERIFY(QFile::link(victim, log));
    } else if (kind == "fifo") {
      QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == "folder") {
      QVERIFY(QDir(dir.path()).mkdir("bus.log"));
    } else if (kind == "device") {
      log = QStringLiteral("/dev/zero");
    } else {
      // Another user's doing, which only root can stand in for here.
      if (geteuid() != 0) QSKIP("only root can place a file as another user");
      if (kind == "folder link") {
        const QString shared = dir.filePath("shared");
        QVERIFY(QFile::link(dir.filePath("private"), shared));
        QCOMPARE(lchown(QFile::encodeName(shared).constData(), 4242, 4242), 0);
        log = shared + "/bus.log";
      } else {
        QFile theirs(log);
        QVERIFY(theirs.open(QIODevice::WriteOnly));
        theirs.close();
        QCOMPARE(chown(path.constData(), 4242, 4242), 0);
      }
    }
    Listener monitor(line.device(), {"--log", log});
    QCOMPARE(monitor.Finished(), 2);
    QVERIFY2(monitor.Err().startsWith("cannot write " + log + ": " + reason),
             qPrintable(monitor.Err()));
    QVERIFY(!line.OpenedAt9600());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept\n"));
  }

  // A log whose reader stopped reading never holds the monitor: SIGTERM
  // ends it with its summary, and what the log did not take is told.
  void ALogWhoseReaderStoppedDoesNotHoldTheEnd() {
    PtyPair line;
    QTemporaryDir dir;
    const QString fifo = dir.filePath("bus.fifo");
    const int reader = FifoWithAReader(fifo);
    QVERIFY(reader >= 0);
    // The smallest pipe the system gives: a few lines fill it.
    QVERIFY(fcntl(reader, F_SETPIPE_SZ, 4096) > 0);
    Listener monitor(line.device(), {"--log", fifo});
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    QByteArray frames;
    for (int i = 0; i < 200; ++i) frames += QByteArray::fromHex("81C04332331A58");
    QVERIFY(line.Write(frames));
    QVERIFY(monitor.WaitFor("C channel"));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.Lines().filter("C channel").size(), 200, 10000);
    QCOMPARE(monitor.End(SIGTERM), 1);
    QCOMPARE(monitor.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(monitor.Err().contains(
                 QRegularExpression("cannot write " + QRegularExpression::escape(fifo) +
                                    ": \\d+ bytes were not written: its reader took no more")),
             qPrintable(monitor.Err()));
    QVERIFY(monitor.Lines().contains("frames: 200 (C 200)"));
    close(reader);
  }

  // A log that cannot be opened ends it before it listens.
  void AnUnwritableLogEndsItAtOnce() {
    PtyPair line;
    Listener monitor(line.device(), {"--log", "/nonexistent-folder/bus.log"});
    QCOMPARE(monitor.Finished(), 1);
    QVERIFY2(monitor.Err().startsWith("cannot write /nonexistent-folder/bus.log: "),
             qPrintable(monitor.Err()));
    QVERIFY(!line.OpenedAt9600());
  }

  // Output that takes no more ends it too, with a word on standard error:
  // at a frame, or at the summary of a quiet line.
  void OutputThatTakesNoWritesEndsIt_data() {
    QTest::addColumn<bool>("traffic");
    QTest::newRow("a frame") << true;
    QTest::newRow("the summary") << false;
  }
  void OutputThatTakesNoWritesEndsIt() {
    QFETCH(bool, traffic);
    PtyPair line;
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(kCli, {"monitor", "--port", line.device()});
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    if (traffic) {
      QVERIFY(line.Write(QByteArray::fromHex("81C04332331A58")));
    } else {
      QVERIFY(SignalChild(process.processId(), SIGINT));
    }
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(
        QString::fromUtf8(process.readAllStandardError())
            .startsWith("ledcfg-cli: cannot write to standard output: No space left on device"));
  }

  // With --follow an adapter pulled out and pushed back in is waited for:
  // the frames before and after are told, the loss in between, and the
  // summary counts it.
  void FollowTheAdapterBack_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("note");  // how a line that is no frame starts
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("lines") << QStringList{"--follow"} << QString() << "C channel address=1"
                           << "C channel address=2";
    QTest::newRow("sheet") << QStringList{"--follow", "--csv"} << "# "
                           << "channel,1,"
                           << "channel,2,";
  }
  void FollowTheAdapterBack() {
    QFETCH(QStringList, options);
    QFETCH(QString, note);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUSB0");
    auto first_line = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(first_line->device(), link));
    Listener monitor(link, options);
    QTRY_VERIFY_WITH_TIMEOUT(first_line->OpenedAt9600(), 10000);
    QVERIFY(first_line->Write(QByteArray::fromHex("81C04332331A58")));
    QVERIFY(monitor.WaitFor(first));
    // Unplugged: the device goes, and its far end.
    QVERIFY(QFile::remove(link));
    first_line.reset();
    QVERIFY(monitor.WaitFor(note + "port lost: " + link));
    // Out for a fifth of a second, which the summary's time away holds.
    QElapsedTimer away;
    away.start();
    QTest::qWait(200);
    // Plugged in again, as a new device behind the same name.
    PtyPair second_line;
    QVERIFY(QFile::link(second_line.device(), link));
    const qint64 least_away_ms = away.elapsed();
    QVERIFY(monitor.WaitFor(note + "port back: " + link));
    QTRY_VERIFY_WITH_TIMEOUT(second_line.OpenedAt9600(), 10000);
    QVERIFY(second_line.Write(QByteArray::fromHex("82C04332331A58")));
    QVERIFY(monitor.WaitFor(second));
    QCOMPARE(monitor.End(SIGINT), 0);
    // The summary: in the output, or beside a sheet on standard error.
    const QStringList summary =
        note.isEmpty() ? monitor.Lines() : monitor.Err().split('\n', Qt::SkipEmptyParts);
    const auto lost = std::find_if(summary.begin(), summary.end(), [](const QString& l) {
      return l.startsWith("port lost: 1, away 00:00:");
    });
    QVERIFY2(lost != summary.end(), qPrintable(summary.join('\n')));
    const qint64 away_ms =
        qRound64(lost->mid(QStringLiteral("port lost: 1, away 00:00:").size()).toDouble() * 1000);
    QVERIFY2(away_ms >= least_away_ms && away_ms < 10000, qPrintable(*lost));
    QVERIFY(summary.contains("frames: 2 (C 2)"));
  }

  // With --follow a port not there yet is waited for, as tail -F waits for
  // a file: said once, then its frames once it is there. Without it, the
  // monitor ends.
  void APortNotThereYetIsWaitedFor() {
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUSB0");
    Listener without(link);
    QCOMPARE(without.Finished(), 1);
    Listener monitor(link, {"--follow"});
    QVERIFY(monitor.WaitFor("waiting for " + link + ": it is not there yet"));
    PtyPair line;
    QVERIFY(QFile::link(line.device(), link));
    QVERIFY(monitor.WaitFor("port there: " + link));
    QTRY_VERIFY_WITH_TIMEOUT(line.OpenedAt9600(), 10000);
    QVERIFY(line.Write(QByteArray::fromHex("81C04332331A58")));
    QVERIFY(monitor.WaitFor("C channel address=1"));
    QCOMPARE(monitor.End(SIGINT), 0);
    QVERIFY(monitor.Lines().contains("port lost: 0, away 00:00:00.000"));
    QCOMPARE(monitor.Lines().filter("waiting for").size(), 1);
  }

  // Asked to end while it waits: the summary, exit 0.
  void AnEndWhileWaitingAtTheStart() {
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUSB0");
    Listener monitor(link, {"--follow", "--json"});
    QVERIFY(monitor.WaitFor("{\"device\":\"" + link + "\",\"kind\":\"waiting\",\"time\":"));
    QCOMPARE(monitor.End(SIGTERM), 0);
    QVERIFY2(monitor.Lines().last().startsWith("{\"away_ms\":0,"),
             qPrintable(monitor.Lines().last()));
  }

  // In a folder others may write, a link made again by another user may
  // point at a terminal of theirs: it is told once and waited past, and
  // the user's own link made again is followed.
  void AStrangersLinkIsNotFollowed() {
    if (geteuid() != 0) QSKIP("only root can place a link as another user");
    QTemporaryDir dir;
    QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString link = dir.filePath("ttyUSB0");
    auto first = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(first->device(), link));
    Listener monitor(link, {"--follow"});
    QTRY_VERIFY_WITH_TIMEOUT(first->OpenedAt9600(), 10000);
    QVERIFY(QFile::remove(link));
    first.reset();
    QVERIFY(monitor.WaitFor("port lost: " + link));
    // Theirs from the start: made aside, then moved in place.
    PtyPair theirs;
    QTemporaryDir aside;
    const QString made = aside.filePath("ttyUSB0");
    QVERIFY(QFile::link(theirs.device(), made));
    QCOMPARE(lchown(QFile::encodeName(made).constData(), 4242, 4242), 0);
    QCOMPARE(rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()), 0);
    const QString told = link + " was made again by another user: not followed\n";
    QTRY_VERIFY_WITH_TIMEOUT(monitor.Err().contains(told), 10000);
    // The user's own link, made again: the adapter back.
    PtyPair again;
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(again.device(), link));
    QVERIFY(monitor.WaitFor("port back: " + link));
    QVERIFY(again.OpenedAt9600());
    QVERIFY(!theirs.OpenedAt9600());
    QCOMPARE(monitor.Err().count(told), 1);
    QCOMPARE(monitor.End(SIGINT), 0);
  }

  // Back under its name, but what is there now is no serial port: the
  // monitor says so and ends, exit 1.
  void AnAdapterBackThatDoesNotOpen() {
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUSB0");
    auto first = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(first->device(), link));
    Listener monitor(link, {"--follow"});
    QTRY_VERIFY_WITH_TIMEOUT(first->OpenedAt9600(), 10000);
    QVERIFY(QFile::remove(link));
    first.reset();
    QVERIFY(monitor.WaitFor("port lost: " + link));
    // Made after the loss, so that it may be the adapter, but no terminal.
    const QString no_port = dir.filePath("not-a-port");
    QFile made(no_port);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    QVERIFY(QFile::link(no_port, link));
    QVERIFY(monitor.process().waitForFinished(20000));
    QCOMPARE(monitor.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.process().exitCode(), 1);
    QVERIFY(QString::fromUtf8(monitor.process().readAllStandardError())
                .contains("the port came back as " + link + " but does not open\n"));
  }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
