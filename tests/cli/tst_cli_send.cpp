// SPDX-License-Identifier: MIT
// ledcfg-cli send against ledcfg-cli simulate, two real programs on a
// pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "cli/cli.h"
#include "protocol/master_reply.h"
#include "support/command_frames.h"
#include "support/isolation.h"
#include "support/paced_far_end.h"
#include "support/program_run.h"
#include "support/pty_pair.h"

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

using ledcfg::testing::Finished;
using Result = ledcfg::testing::ProgramResult;

Result RunCli(const QStringList& arguments, const QString& out_file = {}) {
  return ledcfg::testing::RunProgram(kCli, arguments, out_file);
}

// The simulated bus, for one test.
class Bus {
 public:
  explicit Bus(const QStringList& arguments = {}) {
    process_.start(kCli, QStringList{"simulate"} + arguments);
    process_.waitForReadyRead(5000);
    device_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~Bus() {
    ledcfg::testing::SignalChild(process_.processId(), SIGTERM);
    process_.waitForFinished(5000);
  }
  QString device() const { return device_; }
  // The lines it printed for what it took, once there are `count` of them.
  QStringList Lines(int count) {
    // What came by then, enough or not: the caller compares.
    [[maybe_unused]] const bool enough = QTest::qWaitFor(
        [&] {
          process_.waitForReadyRead(20);
          output_ += QString::fromUtf8(process_.readAllStandardOutput());
          return output_.count(QLatin1Char('\n')) >= count;
        },
        10000);
    return output_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QString device_;
  QString output_;
};

QString WriteBatch(const QTemporaryDir& dir, const QByteArray& text,
                   const QString& name = QStringLiteral("hall.txt")) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(text);
  return path;
}

QString Fixture(const char* name) {
  return QStringLiteral(LEDCFG_HALL_FIXTURES "/") + QString::fromLatin1(name);
}

// It may have ended already while the test was busy with the line.
}  // namespace

class TestCliSend : public QObject {
  Q_OBJECT

 private slots:
  void OneCommand() {
    Bus bus;
    QVERIFY(bus.device().startsWith("/dev/"));
    const Result r = RunCli({"send", "--port", bus.device(), "channel", "--address", "1"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QString("81 C0 43 32 33 1A 58\n"));
    QCOMPARE(r.code, 0);
    QCOMPARE(bus.Lines(1), QStringList{"C address=1 channel=23 check=58 ok"});
  }

  void TextCommandReportsAsTheButtonDoes() {
    Bus bus;
    const Result r = RunCli({"send", "--port", bus.device(), "window-name", "--address", "3",
                             "--text", QString::fromUtf8("一号窗口")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.endsWith(QString::fromUtf8("\n控制卡3窗口名称(8)\n")));
    QCOMPARE(
        bus.Lines(1),
        QStringList{QString::fromUtf8("W address=3 text=\"一号窗口\" text-bytes=8 check=4D ok")});
  }

  void MasterModuleAnswers() {
    Bus bus({"--channel", "12"});
    Result r = RunCli({"send", "--port", bus.device(), "master-read"});
    QCOMPARE(r.out, QString("BF C3 52 32 33 1A\nchannel 12\n"));
    QCOMPARE(r.code, 0);
    r = RunCli({"send", "--port", bus.device(), "master-write", "--channel", "7"});
    QCOMPARE(r.out, QString("BF C3 45 30 37 1A 58\nchannel 7\n"));
    r = RunCli({"send", "--port", bus.device(), "master-read"});
    QCOMPARE(r.out, QString("BF C3 52 32 33 1A\nchannel 7\n"));
  }

  // Over an adapter that hears its own transmission, the frame sent comes
  // back first: what follows it is the module's answer. Exactly the frame
  // sent and nothing more still reads as an answer, with a note.
  void AnEchoIsNoAnswer_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("noted");
    const QByteArray read = QByteArray::fromHex("BFC35232331A");
    const QByteArray write = QByteArray::fromHex("BFC34530371A58");
    QTest::newRow("R, echo and answer")
        << QStringList{"master-read"} << read << QByteArray::fromHex("BFC35231371A") << 0 << "17"
        << false;
    QTest::newRow("E, echo and answer") << QStringList{"master-write", "--channel", "7"} << write
                                        << QByteArray::fromHex("BFC35230371A") << 0 << "7" << false;
    QTest::newRow("R, only the echo")
        << QStringList{"master-read"} << read << QByteArray() << 0 << "23" << true;
    QTest::newRow("E, only the echo") << QStringList{"master-write", "--channel", "7"} << write
                                      << QByteArray() << 1 << QString() << false;
  }
  void AnEchoIsNoAnswer() {
    QFETCH(QStringList, command);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    QFETCH(int, code);
    QFETCH(QString, channel);
    QFETCH(bool, noted);
    ledcfg::testing::PtyPair line;
    QProcess process;
    process.start(kCli, QStringList{"send", "--port", line.device()} + command);
    QCOMPARE(line.Read(int(frame.size())), frame);
    QVERIFY(line.Write(frame + answer));
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), code);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (!channel.isEmpty()) QVERIFY2(out.endsWith("\nchannel " + channel + "\n"), qPrintable(out));
    QCOMPARE(err.contains("an adapter that echoes its own transmission looks the same"), noted);
  }

  void MissingPortFails() {
    const Result r = RunCli({"send", "--port", "/dev/ledcfg-no-such-port", "master-read"});
    // The device tried is named, so a wrong --port is seen at once.
    QCOMPARE(
        r.err,
        QString::fromUtf8(
            "串口被占用或此串口不存在！请更改串口！ (/dev/ledcfg-no-such-port: no such device)\n"));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.code, 1);
  }

  void SilentModuleFails() {
    ledcfg::testing::PtyPair line;
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "master-read"});
    QCOMPARE(line.Read(6, 5000), QByteArray::fromHex("BFC35232331A"));
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString::fromUtf8("与主控模块通信失败！\n"));
  }

  // The module's answer is awaited for the whole window after the write.
  // The answer is written that long after the frame was seen, so a loaded
  // machine only makes it later: the rows keep 150 ms from the window's end
  // on the early side, and more on the late one.
  // --reply-wait gives a slow module (a radio link) more: an answer late for
  // the window's wait is taken within it.
  void ReplyWindow_data() {
    QTest::addColumn<int>("after_ms");
    QTest::addColumn<QStringList>("wait");
    QTest::addColumn<bool>("taken");
    const QStringList window;
    QTest::newRow("early") << ledcfg::kReplyWaitMs / 2 << window << true;
    QTest::newRow("near the end") << ledcfg::kReplyWaitMs - 150 << window << true;
    QTest::newRow("late") << ledcfg::kReplyWaitMs + 200 << window << false;
    QTest::newRow("late, with a longer wait")
        << ledcfg::kReplyWaitMs + 200 << QStringList{"--reply-wait", "1500"} << true;
  }
  void ReplyWindow() {
    QFETCH(int, after_ms);
    QFETCH(QStringList, wait);
    QFETCH(bool, taken);
    ledcfg::testing::PtyPair line;
    QProcess process;
    process.start(kCli, QStringList{"send", "--port", line.device(), "master-read"} + wait);
    QCOMPARE(line.Read(6, 5000), QByteArray::fromHex("BFC35232331A"));
    QTest::qWait(after_ms);
    QVERIFY(line.Write(QByteArray::fromHex("BFC35231371A")));
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), taken ? 0 : 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).contains("channel 17"), taken);
  }

  void BroadcastNeedsYes() {
    Bus bus;
    Result r = RunCli({"send", "--port", bus.device(), "channel", "--address", "0"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？\n")));
    QCOMPARE(r.out, QString());
    // The one frame the bus took is the one sent with --yes.
    r = RunCli({"send", "--port", bus.device(), "--yes", "channel", "--address", "0"});
    QCOMPARE(r.code, 0);
    QCOMPARE(bus.Lines(1), QStringList{"C address=0 channel=23 check=58 ok"});
  }

  void BatchGoesInOrder() {
    Bus bus;
    QTemporaryDir dir;
    const QString path = dir.filePath("hall.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString::fromUtf8("# the hall\n"
                                 "window-name --address 1 --text \"01 行政服务\"\n"
                                 "\n"
                                 "window-name --address 2 --text 02窗口  # second\n"
                                 "extended --address 2 --speed 最快\n"
                                 "master-read --channel 5\n")
                   .toUtf8());
    file.close();
    const Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.endsWith("channel 23\n"));
    const QStringList lines = bus.Lines(5);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0],
             QString::fromUtf8("W address=1 text=\"01 行政服务\" text-bytes=11 check=64 ok"));
    QVERIFY(lines[1].startsWith(QString::fromUtf8("W address=2 text=\"02窗口\"")));
    QVERIFY(lines[2].startsWith(QString::fromUtf8("@ address=2 speed=最快 (30)")));
    QVERIFY(lines[3].startsWith("R address=255"));
    QVERIFY(lines[4].startsWith("  answered"));
  }

  void BadBatchSendsNothing() {
    Bus bus;
    QTemporaryDir dir;
    const QString path = dir.filePath("hall.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("channel --address 1\nchannel --address 300\nvolume --address 0 --volume 3\n");
    file.close();
    const Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(path + QString::fromUtf8(":2: 当前屏号必须是0到255之间的整数！")));
    QVERIFY(r.err.contains(path + QString::fromUtf8(":3: 确定将所有的喇叭修改成相同音量吗？")));
    QVERIFY(r.err.endsWith("nothing sent\n"));
    QCOMPARE(r.out, QString());
    // The first frame the bus takes is the one sent after.
    QCOMPARE(RunCli({"send", "--port", bus.device(), "display", "--text", "after"}).code, 0);
    QCOMPARE(bus.Lines(1), QStringList{"D address=255 text=\"after\" text-bytes=5"});
  }

  // What was checked is what is sent: the file rewritten while its first
  // frame is on the line changes nothing of what goes out.
  void AFileRewrittenWhileItIsSentSendsWhatWasChecked() {
    ledcfg::testing::PtyPair line;
    ledcfg::testing::PacedFarEnd far_end(line.far_end());
    QTemporaryDir dir;
    const QString text(1000, QLatin1Char('x'));
    const QString path = WriteBatch(
        dir,
        ("display --text " + text + "\nchannel --address 1\nchannel --address 2\n").toLatin1());
    const QByteArray expected =
        ledcfg::testing::FrameOf(ledcfg::Command::kDisplayUpdate, qPrintable("test=" + text)) +
        ledcfg::testing::FrameOf(ledcfg::Command::kChannel, "target=1") +
        ledcfg::testing::FrameOf(ledcfg::Command::kChannel, "target=2");
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "--gap", "0", "--file", path});
    QVERIFY(far_end.WaitFor(10, 20000).size() >= 10);
    // Rewritten in place, as a script writing the hall anew does.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write(QByteArray("channel --address 9\n").repeated(30));
    file.close();
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(far_end.WaitFor(expected.size() + 1, 3000), expected);
  }

  // A batch from standard input, or a pipe named as a file, is read once
  // and checked whole like a file.
  void ABatchFromStandardInput() {
    Bus bus;
    QProcess process;
    process.start(kCli, {"send", "--port", bus.device(), "--gap", "0", "--file", "-"});
    process.write("channel --address 1\n# a comment\nchannel --address 2\n");
    process.closeWriteChannel();
    QVERIFY(Finished(process));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(bus.Lines(2), (QStringList{"C address=1 channel=23 check=58 ok",
                                        "C address=2 channel=23 check=58 ok"}));
  }

  // How a file's encoding is decided, as the user is told it; nothing is sent.
  void EncodingsThatAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // 谢谢 in GBK is valid UTF-8 too, where it reads "лл".
    QTest::newRow("GBK that reads as UTF-8")
        << QByteArray("initial-content --address 4 --text \"\xd0\xbb\xd0\xbb\"\n")
        << ":1: reads as UTF-8 and as GB18030 alike, and they give other texts: give --encoding "
           "utf-8 or --encoding gb18030";
    QTest::newRow("UTF-16 without a byte order mark")
        << QByteArray("c\0h\0a\0n\0n\0e\0l\0\n\0", 16)
        << ":1: UTF-16 text (little-endian) without a byte order mark: give --encoding utf-16le";
    QTest::newRow("UTF-32") << QByteArray("\xff\xfe\0\0c\0\0\0", 8)
                            << ":1: UTF-32 text, which is not taken: save the file as UTF-8";
    QTest::newRow("two files joined")
        << QByteArray(
               "channel --address 1\n\xef\xbb\xbf"
               "channel --address 2\n")
        << QString::fromUtf8(
               ":2: starts with a byte order mark (U+FEFF), as where two files "
               "were joined: remove it: \"\\uFEFFchannel --address 2\"");
  }
  void EncodingsThatAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ledcfg::testing::PtyPair line;
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, bytes);
    const Result r = RunCli({"send", "--port", line.device(), "--file", path});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, path + message + "\nnothing sent\n");
    QCOMPARE(line.ReadNow(), QByteArray());
  }

  // A GBK file decided as a whole: one of its lines that would be valid
  // UTF-8 alone does not make it "mixed"; told, a UTF-16 file without a
  // byte order mark reads.
  void EncodingsThatAreTaken_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("谢谢 with 中文 in GBK")
        << QByteArray("display --text \"\xd0\xbb\xd0\xbb\"\ndisplay --text \xd6\xd0\xce\xc4\n")
        << QStringList() << QByteArray::fromHex("BFC3440D000B0B0D000B0B1A");
    QTest::newRow("谢谢 told GBK")
        << QByteArray("display --text \xd0\xbb\xd0\xbb\n") << QStringList{"--encoding", "gbk"}
        << QByteArray::fromHex("BFC3440D000B0B0D000B0B1A");
    QTest::newRow("UTF-16LE told")
        << QByteArray("c\0h\0a\0n\0n\0e\0l\0\n\0", 16) << QStringList{"--encoding", "utf-16le"}
        << QByteArray::fromHex("BFC34332331A58");
  }
  void EncodingsThatAreTaken() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, frame);
    ledcfg::testing::PtyPair line;
    QTemporaryDir dir;
    const Result r = RunCli(QStringList{"send", "--port", line.device(), "--gap", "0", "--file",
                                        WriteBatch(dir, bytes)} +
                            options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(line.Read(frame.size(), 5000).left(frame.size()), frame);
  }

  // The same hall, saved by different editors, puts the same frames on the line.
  void EveryEncodingSendsTheSameHall_data() {
    QTest::addColumn<QString>("fixture");
    for (const char* name : {"hall-utf8.txt", "hall-utf8-bom.txt", "hall-utf16le-bom.txt",
                             "hall-utf16be-bom.txt", "hall-gbk.txt"}) {
      QTest::newRow(name) << Fixture(name);
    }
  }
  void EveryEncodingSendsTheSameHall() {
    QFETCH(QString, fixture);
    Bus bus;
    const Result r = RunCli({"send", "--port", bus.device(), "--file", fixture});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QStringList lines = bus.Lines(4);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0],
             QString::fromUtf8("W address=1 text=\"01 行政#服务\" text-bytes=12 check=47 ok"));
    QVERIFY(lines[1].startsWith(QString::fromUtf8("S address=2 text=\"欢迎光临\\\\n\"")));
    QVERIFY(lines[2].startsWith(QString::fromUtf8("D address=3 text=\"第一行\\n第二行\"")));
    QCOMPARE(lines[3], QStringLiteral("C address=3 channel=9 check=50 ok"));
  }

  void SendOptionsAreChecked_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("--file without a value")
        << QStringList{"--port", "/dev/ledcfg-none", "--file"} << "missing value for --file";
    QTest::newRow("--port twice") << QStringList{"--port", "a", "--port", "b", "channel"}
                                  << "--port is given twice";
    QTest::newRow("--yes twice") << QStringList{"--yes", "--port", "a", "--yes", "channel"}
                                 << "--yes is given twice";
    QTest::newRow("unknown encoding")
        << QStringList{"--port", "a", "--file", "f", "--encoding", "latin1"}
        << "--encoding must be one of utf-8, gb18030, utf-16le, utf-16be";
  }
  void SendOptionsAreChecked() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = RunCli(QStringList{"send"} + arguments);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0), message);
  }

  void YesOnABatchLineConfirmsThatLine() {
    Bus bus;
    QTemporaryDir dir;
    const QString path =
        WriteBatch(dir, "channel --address 0 --yes\nvolume --address 0 --volume 3\n");
    Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(path + QString::fromUtf8(":2: 确定将所有的喇叭修改成相同音量吗？")));
    r = RunCli(
        {"send", "--port", bus.device(), "--file",
         WriteBatch(dir, "channel --address 0 --yes\nvolume --yes --address 0 --volume 3\n")});
    QCOMPARE(r.code, 0);
    // The two lines of the second file, and nothing of the first.
    QCOMPARE(bus.Lines(2).size(), 2);
  }

  void OffendingLinesAreQuotedShortAndEscaped() {
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, "display --text \"\x01" + QByteArray(200, 'x') + "\n");
    const Result r = RunCli({"send", "--port", "/dev/ledcfg-none", "--file", path});
    QCOMPARE(r.code, 2);
    const QString first = r.err.section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(first,
             path + QStringLiteral(":1: a double quote is not closed: \"display --text \\\"\\x01") +
                 QString(63, QLatin1Char('x')) + QStringLiteral("\"..."));
    QVERIFY(r.err.endsWith("nothing sent\n"));
  }

  // The module reports the channel it took: another one is a failure.
  void MasterWriteAnsweredWithAnotherChannelFails() {
    ledcfg::testing::PtyPair line;
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "master-write", "--channel", "7"});
    QCOMPARE(line.Read(7, 5000), QByteArray::fromHex("BFC34530371A58"));
    QVERIFY(line.Write(QByteArray::fromHex("BFC35231321A")));
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("BF C3 45 30 37 1A 58\nchannel 12\n"));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString::fromUtf8("主控模块回复的信道是12，不是7！\n"));
  }

  // A command in the middle fails: the batch says where and stops there,
  // or with --keep-going sends the rest and still exits 1.
  void BatchStopsAtItsFirstFailure_data() {
    QTest::addColumn<bool>("keep_going");
    QTest::newRow("stop") << false;
    QTest::newRow("keep going") << true;
  }
  void BatchStopsAtItsFirstFailure() {
    QFETCH(bool, keep_going);
    ledcfg::testing::PtyPair line;  // a master module that does not answer
    QTemporaryDir dir;
    const QString path = WriteBatch(dir,
                                    "channel --address 1\n"
                                    "# the module\n"
                                    "master-read\n"
                                    "channel --address 2\n");
    QStringList arguments{"send", "--port", line.device(), "--file", path};
    if (keep_going) arguments << "--keep-going";
    QProcess process;
    process.start(kCli, arguments);
    QVERIFY(process.waitForStarted());
    QVERIFY(Finished(process));
    const QByteArray sent = line.ReadNow();
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith(path + QString::fromUtf8(":3: 与主控模块通信失败！\n")),
             qPrintable(err));
    QByteArray expected = QByteArray::fromHex("81C04332331A58BFC35232331A");
    if (keep_going) {
      expected += QByteArray::fromHex("82C04332331A58");
      QVERIFY2(err.endsWith(path + ":3: failed\n" + path + ": 1 of 3 commands failed\n"),
               qPrintable(err));
    } else {
      QVERIFY2(err.endsWith(path + ":3: failed; 1 more command not sent\n"), qPrintable(err));
    }
    QCOMPARE(sent.toHex(), expected.toHex());
  }

  void BatchStopsWhenTheLineGoesAway() {
    ledcfg::testing::PtyPair line;
    QTemporaryDir dir;
    const QString path = WriteBatch(dir,
                                    "channel --address 1\n"
                                    "master-read\n"
                                    "channel --address 2\n"
                                    "channel --address 3\n");
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "--file", path});
    QCOMPARE(line.Read(13, 5000).size(), 13);
    line.CloseFarEnd();  // the adapter pulled out while the module is awaited
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.endsWith(path + ":2: failed; 2 more commands not sent\n"), qPrintable(err));
  }

  void SimulatorEndsCleanlyAndRemovesItsLink_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT, Ctrl-C") << SIGINT;
    QTest::newRow("SIGHUP, its terminal closed") << SIGHUP;
  }
  void SimulatorEndsCleanlyAndRemovesItsLink() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath("bus");
    {
      Bus bus({"--link", link});
      QVERIFY(QFileInfo(link).isSymLink());
      QCOMPARE(QFileInfo(link).symLinkTarget(), bus.device());
      const Result r = RunCli({"send", "--port", link, "display", "--text", "hi"});
      QCOMPARE(r.code, 0);
      QCOMPARE(bus.Lines(1), QStringList{"D address=255 text=\"hi\" text-bytes=2"});
      QVERIFY(ledcfg::testing::SignalChild(bus.process().processId(), signal));
      QVERIFY(bus.process().waitForFinished(5000));
      QCOMPARE(bus.process().exitStatus(), QProcess::NormalExit);
      QCOMPARE(bus.process().exitCode(), 0);
    }
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
  }

  // The simulator deletes nothing it does not own.
  void SimulatorRefusesALinkPathThatIsThere() {
    QTemporaryDir dir;
    const QString file = dir.filePath("notes.txt");
    QFile notes(file);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    const Result r = RunCli({"simulate", "--link", file});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("is there already"));
    QVERIFY(QFileInfo(file).isFile());

    const QString link = dir.filePath("bus");
    Bus first({"--link", link});
    const Result second = RunCli({"simulate", "--link", link});
    QCOMPARE(second.code, 1);
    QCOMPARE(QFileInfo(link).symLinkTarget(), first.device());
  }

  // A batch larger than any hall's is refused while it is read, from a
  // file or from standard input that does not end: nothing is sent, and
  // nothing is left in the temporary folder.
  void ABatchTooLargeIsRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("a device that never ends") << "/dev/zero";
    QTest::newRow("standard input") << "-";
  }
  void ABatchTooLargeIsRefused() {
    QFETCH(QString, file);
    Bus bus;
    QTemporaryDir temporary;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    process.setProcessEnvironment(environment);
    process.start(kCli, {"send", "--port", bus.device(), "--file", file});
    if (file == u"-") {
      const QByteArray line = "channel --address 1\n";
      QByteArray lines;
      while (lines.size() < (5 << 20)) lines += line;
      process.write(lines);
      // The program stops reading once it has refused: the rest may stay.
      process.waitForBytesWritten(30000);
    }
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains("larger than 4 MiB, which no hall's batch comes near; nothing sent"),
             qPrintable(err));
    QVERIFY(QDir(temporary.path()).isEmpty());
    QCOMPARE(bus.Lines(0), QStringList());
  }

  // A line that reads as no text, after one that does, is found before
  // anything is sent: the good line does not go out either.
  void AnUndecodableLineStopsTheWholeBatch() {
    Bus bus;
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, "channel --address 1\nwindow-name --text \"\xff\xfe\"\n");
    const Result r =
        RunCli({"send", "--port", bus.device(), "--file", path, "--encoding", "utf-8"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, path + ":2: not UTF-8 text\nnothing sent\n");
    QCOMPARE(r.out, QString());
    // What the bus took by the time the program ended: nothing.
    QCOMPARE(bus.Lines(0), QStringList());
  }

  void SimulatorKeepsALinkToNothing() {
    QTemporaryDir dir;
    const QString link = dir.filePath("bus");
    // Left by a run that crashed, or made by a program that has not yet
    // made what it stands for: not the simulator's either way.
    QVERIFY(QFile::link(dir.filePath("gone"), link));
    const Result r = RunCli({"simulate", "--link", link});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(link + " is there already, a link to " + dir.filePath("gone") +
                            ", which is gone; remove it, or give another --link"),
             qPrintable(r.err));
    QCOMPARE(QFileInfo(link).symLinkTarget(), dir.filePath("gone"));
  }

  // Whatever took the link's place is not the simulator's to remove: a
  // file, or a link of its own to elsewhere.
  void SimulatorLeavesWhatTookItsLinksPlace_data() {
    QTest::addColumn<bool>("a_link");
    QTest::newRow("a file") << false;
    QTest::newRow("a link to elsewhere") << true;
  }
  void SimulatorLeavesWhatTookItsLinksPlace() {
    QFETCH(bool, a_link);
    QTemporaryDir dir;
    const QString link = dir.filePath("bus");
    const QString elsewhere = dir.filePath("elsewhere");
    QFile other(elsewhere);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("someone else's");
    other.close();
    {
      Bus bus({"--link", link});
      QVERIFY(QFile::remove(link));
      QVERIFY(a_link ? QFile::link(elsewhere, link) : QFile::copy(elsewhere, link));
    }
    QCOMPARE(QFileInfo(link).isSymLink(), a_link);
    QVERIFY(QFileInfo::exists(link));
  }

  void SimulatorCannotMakeItsLinkSaysWhy() {
    const Result r = RunCli({"simulate", "--link", "/nonexistent-dir/bus"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("cannot make /nonexistent-dir/bus: No such file or directory"),
             qPrintable(r.err));
    QCOMPARE(RunCli({"simulate", "extra"}).code, 2);
  }

  // What the simulator makes of what it gets: a cut frame followed by a whole
  // one after a silence, a field that is no number, an 'E' whose check byte
  // is wrong (which must not change the module's channel).
  void SimulatorReadsTheLineAsTheDevicesWould() {
    Bus bus;
    QFile line(bus.device());
    QVERIFY(line.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    // The frame cut short ends where the next one begins.
    line.write(
        QByteArray::fromHex("81C043"
                            "81C04332331A58"
                            "81C0433A3B1A00"
                            "BFC34530371A00"
                            "BFC35232331A"));
    QCOMPARE(bus.Lines(7), (QStringList{
                               "incomplete 81 C0 43",
                               "C address=1 channel=23 check=58 ok",
                               "bad frame (the two-digit field is not two ASCII digits) "
                               "81 C0 43 3A 3B 1A 00",
                               "E address=255 channel=7 check=00 wrong, expected 58",
                               "  answered BF C3 52 32 33 1A",
                               "R address=255 channel=23",
                               "  answered BF C3 52 32 33 1A",
                           }));
  }

  // Its line is raw from the start: a program that writes to it as to a
  // file, setting nothing, has line ends and all passed unchanged.
  void SimulatorReportsNoise() {
    Bus bus;
    QFile line(bus.device());
    QVERIFY(line.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    line.write(QByteArray::fromHex("010A0D02") + QByteArray::fromHex("81C04332331A58"));
    line.close();
    QCOMPARE(bus.Lines(2),
             (QStringList{"noise 01 0A 0D 02", "C address=1 channel=23 check=58 ok"}));
  }

  // Standard output that takes no more is a failure, said on standard
  // error; what reached the line is said there instead.
  void StandardOutputThatTakesNoWrites_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("kept");  // what standard error holds of the output
    QTest::newRow("frame") << QStringList{"frame", "channel"} << QString();
    QTest::newRow("decode") << QStringList{"decode", "81C04332331A58"} << QString();
    QTest::newRow("completion") << QStringList{"completion", "bash"} << QString();
    QTest::newRow("help") << QStringList{"--help"} << QString();
    QTest::newRow("ports") << QStringList{"ports"} << QString();
    QTest::newRow("send") << QStringList{"send", "channel", "--address", "1"}
                          << "  (not on standard output) 81 C0 43 32 33 1A 58\n";
    QTest::newRow("send, with what was sent")
        << QStringList{"send", "window-name", "--address", "3", "--text", "AB"}
        << QString::fromUtf8(
               "  (not on standard output) 83 C0 57 41 42 1A 4E\n"
               "  (not on standard output) 控制卡3窗口名称(2)\n");
  }
  void StandardOutputThatTakesNoWrites() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, kept);
    Bus bus;
    if (arguments.first() == u"send") arguments << "--port" << bus.device();
    // ports lists a system of the test's own, which has one port.
    qputenv("LEDCFG_SYSFS_ROOT", QByteArray(LEDCFG_FIXTURES "/sysfs-one-port"));
    const Result r = RunCli(arguments, "/dev/full");
    qunsetenv("LEDCFG_SYSFS_ROOT");
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             "ledcfg-cli: cannot write to standard output: No space left on device\n" + kept);
  }

  // A reader of standard output that went away (send ... | grep -m1) is a
  // failed write, not the end of the program: every frame still goes out,
  // what could not be printed goes to standard error, and the exit says so.
  void AStandardOutputWhoseReaderWentAway_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("send") << "send";
    QTest::newRow("decode") << "decode";
  }
  void AStandardOutputWhoseReaderWentAway() {
    QFETCH(QString, program);
    ledcfg::testing::PtyPair line;
    QTemporaryDir dir;
    constexpr int kFrames = 20;
    const QString path = WriteBatch(dir, QByteArray("channel --address 1\n").repeated(kFrames));
    // Standard output is a pipe whose reader goes before the program has
    // written anything.
    const QByteArray fifo = QFile::encodeName(dir.filePath("out"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    const int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QProcess process;
    process.setStandardOutputFile(QFile::decodeName(fifo));
    if (program == u"send") {
      process.start(kCli, {"send", "--port", line.device(), "--gap", "0", "--file", path});
    } else {
      process.start(kCli, {"decode"});
    }
    QVERIFY(process.waitForStarted());
    close(reader);
    if (program == u"decode") {
      process.write(QByteArray("81C04332331A58\n").repeated(200000));
      process.closeWriteChannel();
    }
    QVERIFY(Finished(process));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith("ledcfg-cli: cannot write to standard output: Broken pipe\n"),
             qPrintable(err.left(300)));
    if (program == u"send") {
      QCOMPARE(line.ReadNow(), QByteArray::fromHex("81C04332331A58").repeated(kFrames));
      QCOMPARE(err.count("(not on standard output) 81 C0 43 32 33 1A 58"), kFrames);
    }
  }

  // A line that takes nothing (its far end never reads) fails the frame
  // after the stall time, saying how much of it went out.
  void ALineThatTakesNothing() {
    ledcfg::testing::PtyPair line;
    QTemporaryDir dir;
    const QString text(32765, QLatin1Char('x'));
    const QString path =
        WriteBatch(dir, QStringLiteral("display --text %1\n").arg(text).repeated(3).toUtf8());
    const Result r = RunCli({"send", "--port", line.device(), "--gap", "0", "--file", path});
    QCOMPARE(r.code, 1);
    static const QRegularExpression said(
        QStringLiteral("^.*:\\d: the line took nothing for 5 s: (\\d+) of 32769 bytes of the "
                       "frame went out\\n"));
    const QRegularExpressionMatch match = said.match(r.err);
    QVERIFY2(match.hasMatch(), qPrintable(r.err));
    QVERIFY(match.captured(1).toInt() < 32769);
  }

  // Asked to end while a frame is on the line, send lets that frame finish,
  // says so, and sends no more; a second request cuts the frame short at
  // once. The far end drains at the line's own speed, so the frame is still
  // going out when the request comes.
  void AnEndAskedForWhileSending_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("lines");
    QTest::newRow("SIGTERM") << SIGTERM << 1 << 3;
    QTest::newRow("SIGHUP") << SIGHUP << 1 << 3;
    QTest::newRow("SIGINT twice") << SIGINT << 2 << 3;
    // Nothing is left to leave out: all was sent.
    QTest::newRow("SIGTERM at the last line") << SIGTERM << 1 << 2;
  }
  void AnEndAskedForWhileSending() {
    QFETCH(int, signal);
    QFETCH(int, requests);
    QFETCH(int, lines);
    ledcfg::testing::PtyPair line;
    ledcfg::testing::PacedFarEnd far_end(line.far_end());
    QTemporaryDir dir;
    QByteArray batch;
    QByteArray frames;
    for (char c : QByteArray("abc").left(lines)) {
      const QString text(1500, QLatin1Char(c));
      batch += "display --text " + text.toLatin1() + "\n";
      frames +=
          ledcfg::testing::FrameOf(ledcfg::Command::kDisplayUpdate, qPrintable("test=" + text));
    }
    const qsizetype frame = frames.size() / lines;
    const QString path = WriteBatch(dir, batch);
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "--gap", "0", "--file", path});
    // The second frame has begun on the line.
    QVERIFY(far_end.WaitFor(frame + 100, 20000).size() >= frame + 100);
    QString err;
    auto said = [&](const char* what) {
      return QTest::qWaitFor(
          [&] {
            process.waitForReadyRead(10);
            err += QString::fromUtf8(process.readAllStandardError());
            return err.contains(QLatin1String(what));
          },
          10000);
    };
    QVERIFY(ledcfg::testing::SignalChild(process.processId(), signal));
    QVERIFY2(said(":2: asked to end: the frame on the line is let finish"), qPrintable(err));
    if (requests == 2) QVERIFY(ledcfg::testing::SignalChild(process.processId(), signal));
    QVERIFY(Finished(process));
    err += QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    if (lines == 2) {
      QCOMPARE(far_end.WaitFor(2 * frame, 20000), frames);
      QCOMPARE(process.exitCode(), 0);
      QVERIFY2(!err.contains("ended after"), qPrintable(err));
      return;
    }
    QCOMPARE(process.exitCode(), 1);
    if (requests == 1) {
      // The second frame whole, and nothing of the third.
      QCOMPARE(far_end.WaitFor(2 * frame, 20000), frames.left(2 * frame));
      QVERIFY2(err.endsWith(": ended after line 2; 1 more command not sent\n"), qPrintable(err));
    } else {
      QVERIFY2(err.contains(":2: cut short at the second request to end: "), qPrintable(err));
      QVERIFY(far_end.Received().size() < 2 * frame);
    }
  }

  // A single command catches the request too: its frame goes out whole.
  void ASingleCommandEndedLetsItsFrameFinish() {
    ledcfg::testing::PtyPair line;
    ledcfg::testing::PacedFarEnd far_end(line.far_end());
    const QString text(1500, QLatin1Char('s'));
    const QByteArray frame =
        ledcfg::testing::FrameOf(ledcfg::Command::kDisplayUpdate, qPrintable("test=" + text));
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "display", "--text", text});
    QVERIFY(far_end.WaitFor(100, 20000).size() >= 100);
    QVERIFY(ledcfg::testing::SignalChild(process.processId(), SIGTERM));
    QVERIFY(Finished(process));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith("asked to end: the frame on the line is let finish"));
    QCOMPARE(far_end.WaitFor(frame.size(), 20000), frame);
  }

  // Arguments are UTF-8 text: other bytes are refused, not sent as '?'; a
  // leading BOM is a character like any other, sent as the '?' it becomes.
  void ArgumentsAreText() {
    QProcess shell;
    shell.start("sh", {"-c", "exec \"$0\" frame display --text \"$(printf 'a\\377b')\"", kCli});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()),
             QString::fromUtf8("argument 4 is not UTF-8 text: \"a\uFFFDb\"\n"));
    shell.start("sh",
                {"-c", "exec \"$0\" frame display --text \"$(printf '\\357\\273\\277ab')\"", kCli});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), "BF C3 44 3F 61 62 1A\n");
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()),
             QString::fromUtf8("警告：1个字符无法用GBK表示，已按“?”发送\n"));
  }

  // One object a port, with the keys the README names and no more.
  void PortsAsJson() {
    qputenv("LEDCFG_SYSFS_ROOT", QByteArray(LEDCFG_FIXTURES "/sysfs-one-port"));
    const Result r = RunCli({"ports", "--json"});
    qunsetenv("LEDCFG_SYSFS_ROOT");
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QJsonObject port = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    QStringList keys = port.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"busy", "description", "device", "driver", "in_window_list",
                                "manufacturer", "name", "number", "product_id", "serial_number",
                                "vendor_id"}));
    QCOMPARE(port["name"].toString(), QString("COM1"));
    QCOMPARE(port["number"].toInt(), 1);
    QVERIFY(port["device"].toString().endsWith("/dev/ttyS0"));
    QCOMPARE(port["in_window_list"].toBool(), true);
  }

  // A system with no serial port at all says so; JSON lists none.
  void NoPortAtAll() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("sys/class/tty") && QDir(root.path()).mkpath("dev"));
    qputenv("LEDCFG_SYSFS_ROOT", QFile::encodeName(root.path()));
    const Result text = RunCli({"ports"});
    const Result json = RunCli({"ports", "--json"});
    qunsetenv("LEDCFG_SYSFS_ROOT");
    QCOMPARE(text.out, QString("no serial port on this system (a USB adapter not plugged in?); a "
                               "device server is given by its address, rfc2217://HOST:PORT\n"));
    QCOMPARE(text.code, 0);
    QCOMPARE(json.out, QString());
    QCOMPARE(json.code, 0);
  }

  // A port number that stands for no device says so, and how many there are.
  void APortNumberWithNoDevice() {
    qputenv("LEDCFG_SYSFS_ROOT", QByteArray(LEDCFG_FIXTURES "/sysfs-one-port"));
    const Result r = RunCli({"send", "--port", "COM8", "channel"});
    qunsetenv("LEDCFG_SYSFS_ROOT");
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             QString::fromUtf8("串口被占用或此串口不存在！请更改串口！ (no device is port 8: "
                               "this system has 1 serial port; 'ledcfg-cli ports' lists "
                               "them)\n"));
  }

  // The port lost while the module's answer is awaited is the port lost,
  // not a module that did not answer.
  void PortLostWhileTheAnswerIsAwaited() {
    ledcfg::testing::PtyPair line;
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "master-read"});
    QCOMPARE(line.Read(6, 5000), QByteArray::fromHex("BFC35232331A"));
    line.CloseFarEnd();
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString::fromUtf8("串口已断开！请检查连接后重新选择串口！\n"));
  }

  // A warning of a file's line names the line; --gap 0 sends with no pause.
  void AFilesWarningsNameTheirLine() {
    Bus bus;
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, QString::fromUtf8("channel --address 1\n"
                                                           "display --text a😀\n")
                                             .toUtf8());
    const Result r = RunCli({"send", "--port", bus.device(), "--gap", "0", "--file", path});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, path + QString::fromUtf8(":2: 警告：1个字符无法用GBK表示，已按“?”发送\n"));
    QCOMPARE(bus.Lines(2).size(), 2);
  }

  // A hall kept in a spreadsheet goes out as the same hall in a batch file
  // does, whether it is named .csv or .tsv, comes on standard input, or is
  // Excel's "Unicode text".
  void ASheetSendsWhatItsBatchSends_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("sheet");
    const QByteArray comma = QString::fromUtf8(
                                 "\xEF\xBB\xBF"
                                 "command,address,text,speed,channel\r\n"
                                 "# the hall\r\n"
                                 "window-name,1,01 行政服务,,\r\n"
                                 ",,,,\r\n"
                                 "window-name,2,02窗口,,\r\n"
                                 "extended,2,,最快,\r\n"
                                 "master-read,255,,,5\r\n")
                                 .toUtf8();
    QTest::newRow("hall.csv") << "hall.csv" << comma;
    QByteArray tabs = comma;
    QTest::newRow("HALL.TSV") << "HALL.TSV" << tabs.replace(',', '\t');
    QTest::newRow("standard input") << "-" << comma;
    // As Excel saves a sheet as "Unicode text": UTF-16LE with its byte
    // order mark, TABs, and a name of .txt.
    QByteArray unicode("\xFF\xFE");
    QByteArray body = comma;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    for (const QChar c : QString::fromUtf8(body.replace(',', '\t'))) {
      unicode += char(c.unicode() & 0xFF);
      unicode += char(c.unicode() >> 8);
    }
    QTest::newRow("Unicode text, hall.txt") << "hall.txt" << unicode;
  }
  void ASheetSendsWhatItsBatchSends() {
    QFETCH(QString, name);
    QFETCH(QByteArray, sheet);
    Bus bus;
    QTemporaryDir dir;
    QProcess process;
    QStringList arguments{"send", "--port", bus.device(), "--file"};
    if (name == u"-") {
      process.start(kCli, arguments << "-"
                                    << "--sheet");
      process.write(sheet);
      process.closeWriteChannel();
    } else {
      process.start(kCli, arguments << WriteBatch(dir, sheet, name));
    }
    QVERIFY(Finished(process));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).endsWith("channel 23\n"));
    const QStringList lines = bus.Lines(5);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0],
             QString::fromUtf8("W address=1 text=\"01 行政服务\" text-bytes=11 check=64 ok"));
    QVERIFY(lines[1].startsWith(QString::fromUtf8("W address=2 text=\"02窗口\"")));
    QVERIFY(lines[2].startsWith(QString::fromUtf8("@ address=2 speed=最快 (30)")));
    QVERIFY(lines[3].startsWith("R address=255"));
  }

  // The example hall as a sheet is the example hall as a batch file.
  void TheExampleSheetIsTheExampleBatch() {
    QStringList sent[2];
    for (int i = 0; i < 2; ++i) {
      Bus bus({"--channel", "9"});  // an answer apart from the question
      const QString example = QStringLiteral(LEDCFG_EXAMPLES) + (i ? "/hall.csv" : "/hall.txt");
      const Result r = RunCli({"send", "--port", bus.device(), "--file", example});
      QCOMPARE(r.err, QString());
      QCOMPARE(r.code, 0);
      sent[i] = bus.Lines(7);  // and the answer
    }
    QCOMPARE(sent[0].size(), 7);
    QCOMPARE(sent[1], sent[0]);
  }

  // A sheet of nothing but its header (the wrong file, or the wrong sheet
  // of it) is refused, not a success that sent nothing.
  void ASheetWithoutACommandIsRefused() {
    Bus bus;
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, "command,address,text\r\n# none yet\r\n", "hall.csv");
    const Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, "no command in " + path + "; nothing sent\n");
  }

  void ABadSheetSendsNothing() {
    Bus bus;
    QTemporaryDir dir;
    const QString path =
        WriteBatch(dir, "command;address;speed\r\nchannel;1;\r\nchannel;300;\r\nchannel;2;fast\r\n",
                   "hall.csv");
    const Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err,
             path +
                 QString::fromUtf8(": row 3, column address: 当前屏号必须是0到255之间的整数！ (the "
                                   "cell holds \"300\")\n") +
                 path +
                 ": row 4, column speed: channel takes no speed: leave the cell empty\n"
                 "nothing sent\n");
    QCOMPARE(RunCli({"send", "--port", bus.device(), "display", "--text", "after"}).code, 0);
    QCOMPARE(bus.Lines(1), QStringList{"D address=255 text=\"after\" text-bytes=5"});
  }

  // What decode --csv writes of a recording goes out again as it came.
  void ARecordingIsSentAgain() {
    const QStringList commands = {
        "window-name --address 3 --text 03税务,窗口", "channel --address 0 --channel 5",
        "extended --address 9 --effect 左移", "display --address 4 --text 第一行\n第二行"};
    QByteArray hex;
    for (const QString& command : commands) {
      hex += RunCli(QStringList{"frame"} + command.split(u' ')).out.toUtf8();
    }
    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.csv");
    QProcess decode;
    decode.setStandardOutputFile(recording);
    decode.start(kCli, {"decode", "--csv"});
    decode.write(hex);
    decode.closeWriteChannel();
    QVERIFY(Finished(decode));
    QCOMPARE(decode.exitCode(), 0);
    // What a spreadsheet opens right: UTF-8 marked as such, CRLF after each
    // of the five rows, a line break within a text LF alone, as Excel has it.
    QFile file(recording);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(
        bytes.startsWith("\xEF\xBB\xBF"
                         "command,address,"));
    QCOMPARE(bytes.count("\r\n"), 5);
    QCOMPARE(bytes.count('\n'), 6);
    Bus bus;
    const Result sent = RunCli({"send", "--port", bus.device(), "--yes", "--file", recording});
    QCOMPARE(sent.err, QString());
    QCOMPARE(sent.code, 0);
    QCOMPARE(sent.out.section(u'\n', 0, 3, QString::SectionSkipEmpty).split(u'\n').size(), 4);
    QCOMPARE(sent.out.split(u'\n').filter(QRegularExpression("^[0-9A-F]{2} ")).join(u'\n'),
             QString::fromLatin1(hex).trimmed());
  }

  void SheetOptionsAreChecked_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("--command for a batch file")
        << QStringList{"--file", "hall.txt", "--command", "channel"}
        << "--command is for a sheet (a file ending in .csv, .tsv or .xlsx, or --sheet)";
    QTest::newRow("an unknown --command") << QStringList{"--file", "hall.csv", "--command", "warp"}
                                          << "unknown command \"warp\" for --command";
    QTest::newRow("--sheet without a file")
        << QStringList{"--sheet", "channel"}
        << "--encoding, --keep-going, --gap, --sheet, --command and --sheet-name are for --file";
  }
  void SheetOptionsAreChecked() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = RunCli(QStringList{"send", "--port", "/dev/ledcfg-none"} + arguments);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0), message);
  }

  // On a terminal a file shows which of its rows is on the line and about
  // how long the rest takes, on one line it rewrites, cleared at the end.
  void AFileShowsItsProgress() {
    const QString err_text = ProgressOf(
        "command,address\n# first\nchannel,1\nchannel,2\nchannel,3\n", 0, {"--gap", "1000"});
    QVERIFY2(err_text.startsWith("\r\x1b[Krow 3: command 1 of 3 on the line, about 3 s left"),
             qPrintable(err_text));
    QVERIFY(err_text.contains("\r\x1b[Krow 4: command 2 of 3 on the line, about 2 s left"));
    QVERIFY(err_text.contains("\r\x1b[Krow 4: command 2 of 3 next, about 3 s left"));
    QVERIFY(err_text.contains("\r\x1b[Krow 5: command 3 of 3 on the line, under a second left"));
    QVERIFY(err_text.endsWith("\r\x1b[K"));
  }

  // On a narrow terminal each rewrite fits its line: a wrapped rest would
  // stay behind on the line above.
  void ProgressFitsTheTerminal() {
    const QString err_text =
        ProgressOf("command,address\nchannel,1\nchannel,2\n", 20, {"--gap", "0"});
    const QStringList shown = err_text.split("\r\x1b[K", Qt::SkipEmptyParts);
    QVERIFY(!shown.isEmpty());
    for (const QString& piece : shown) QVERIFY2(piece.size() < 20, qPrintable(piece));
    QVERIFY(shown.contains("row 2: command 1 of"));
  }

 private:
  // What a sheet sent to a paced line shows on a terminal `columns` wide.
  static QString ProgressOf(const char* sheet, int columns, const QStringList& options) {
    ledcfg::testing::PtyPair line;
    ledcfg::testing::PacedFarEnd far_end(line.far_end());
    QTemporaryDir dir;
    const QString path = WriteBatch(dir, sheet, "hall.csv");
    QString out_text;
    QString err_text;
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QTextStream out(&out_text);
    QTextStream err(&err_text);
    ledcfg::cli::Cli cli(in, out, err);
    cli.set_progress_on_err(true, columns, "\r\x1b[K");
    const int code =
        cli.Run(QStringList{"send", "--port", line.device(), "--file", path} + options);
    err.flush();
    return code == 0 ? err_text : QStringLiteral("failed with %1: %2").arg(code).arg(err_text);
  }
};

QTEST_GUILESS_MAIN(TestCliSend)
#include "tst_cli_send.moc"
