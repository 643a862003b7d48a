// ledcfg-cli monitor on a pseudo-terminal: what it prints for a stream of
// every command's frames with noise, a cut frame and silences between, the
// same as JSON objects, and that it never writes a byte to the line.
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "support/pty_pair.h"

using ledcfg::testing::PtyPair;

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

struct Burst {
  const char* hex;
  int then_ms;  // quiet on the line after it
};

// What the line carries: every command's frame, a reply, noise, a cut frame.
const Burst kStream[] = {
    {"81C04332331A58", 100},
    {"81C04C30311A57", 100},
    {"BFC35232331A", 20},
    {"BFC35232331A", 100},  // the module's answer
    {"BFC34530371A58", 100},
    {"85C0410006000110000141"
     "1A0C",
     100},
    {"81C0401041341042331043301044321A", 100},
    {"81C05741421A4E", 100},
    {"BFC3530B0B0B060D030A0D0B090E020C010D091A", 100},
    {"BFC3442E303031433034533"
     "11A",
     100},
    {"0102", 100},
    {"81C043", 200},
    {"81C04332331A59", 100},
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
};

// Runs the monitor over the stream, ends it as Ctrl-C does, and gives its lines.
QStringList Monitor(PtyPair& line, const QStringList& options, int* code = nullptr) {
  QProcess process;
  process.start(kCli, QStringList{"monitor", "--port", line.device()} + options);
  if (!process.waitForStarted()) return {};
  QTest::qWait(300);
  for (const Burst& burst : kStream) {
    line.Write(QByteArray::fromHex(burst.hex));
    QTest::qWait(burst.then_ms);
  }
  ::kill(pid_t(process.processId()), SIGINT);
  process.waitForFinished(5000);
  if (code) *code = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The local time each line starts with, to the millisecond.
const QRegularExpression kTime(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));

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
    QCOMPARE(line.ReadUntilQuiet(), QByteArray());
    QFile logged(log);
    QVERIFY(logged.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(logged.readAll()).split('\n', Qt::SkipEmptyParts), lines);
    for (qsizetype i = 0; i < lines.size() - 5; ++i) {
      QVERIFY2(kTime.match(lines[i]).hasMatch(), qPrintable(lines[i]));
      lines[i].remove(kTime);
    }
    QCOMPARE(lines, kLines);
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
    QTest::qWait(300);
    line.CloseFarEnd();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith(QString::fromUtf8("串口已断开！请检查连接后重新选择串口！")));
  }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
