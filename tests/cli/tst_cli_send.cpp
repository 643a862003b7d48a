// ledcfg-cli send against ledcfg-cli simulate, two real programs on a
// pseudo-terminal.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/pty_pair.h"

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

struct Result {
  int code;
  QString out;
  QString err;
};

Result RunCli(const QStringList& arguments) {
  QProcess process;
  process.start(kCli, arguments);
  process.waitForFinished(30000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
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
    process_.terminate();
    process_.waitForFinished(5000);
  }
  QString device() const { return device_; }
  // The lines it printed for what it took, once it has been quiet a moment.
  QStringList Lines() {
    while (process_.waitForReadyRead(300)) {
    }
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    return output_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QString device_;
  QString output_;
};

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
    QCOMPARE(bus.Lines(), QStringList{"C address=1 channel=23 check=58 ok"});
  }

  void TextCommandReportsAsTheButtonDoes() {
    Bus bus;
    const Result r = RunCli({"send", "--port", bus.device(), "window-name", "--address", "3",
                             "--text", QString::fromUtf8("一号窗口")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.endsWith(QString::fromUtf8("\n控制卡3窗口名称(8)\n")));
    QCOMPARE(
        bus.Lines(),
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

  void MissingPortFails() {
    const Result r = RunCli({"send", "--port", "/dev/ledcfg-no-such-port", "master-read"});
    // The device tried is named, so a wrong --port is seen at once.
    QCOMPARE(r.err, QString::fromUtf8(
                        "串口被占用或此串口不存在！请更改串口！ (/dev/ledcfg-no-such-port)\n"));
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

  void BroadcastNeedsYes() {
    Bus bus;
    Result r = RunCli({"send", "--port", bus.device(), "channel", "--address", "0"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？\n")));
    QCOMPARE(r.out, QString());
    QCOMPARE(bus.Lines(), QStringList());
    r = RunCli({"send", "--port", bus.device(), "--yes", "channel", "--address", "0"});
    QCOMPARE(r.code, 0);
    QCOMPARE(bus.Lines(), QStringList{"C address=0 channel=23 check=58 ok"});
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
                                 "master-read\n")
                   .toUtf8());
    file.close();
    const Result r = RunCli({"send", "--port", bus.device(), "--file", path});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.endsWith("channel 23\n"));
    const QStringList lines = bus.Lines();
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
    QCOMPARE(bus.Lines(), QStringList());
  }

  void SimulatorEndsCleanlyAndRemovesItsLink() {
    QTemporaryDir dir;
    const QString link = dir.filePath("bus");
    {
      Bus bus({"--link", link});
      QVERIFY(QFileInfo(link).isSymLink());
      QCOMPARE(QFileInfo(link).symLinkTarget(), bus.device());
      const Result r = RunCli({"send", "--port", link, "display", "--text", "hi"});
      QCOMPARE(r.code, 0);
      QCOMPARE(bus.Lines(), QStringList{"D address=255 text=\"hi\" text-bytes=2"});
      bus.process().terminate();
      QVERIFY(bus.process().waitForFinished(5000));
      QCOMPARE(bus.process().exitStatus(), QProcess::NormalExit);
      QCOMPARE(bus.process().exitCode(), 0);
    }
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
  }

  void SimulatorReportsNoise() {
    Bus bus;
    QFile line(bus.device());
    QVERIFY(line.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    line.write(QByteArray::fromHex("0102") + QByteArray::fromHex("81C04332331A58"));
    line.close();
    QCOMPARE(bus.Lines(), (QStringList{"noise 01 02", "C address=1 channel=23 check=58 ok"}));
  }
};

QTEST_GUILESS_MAIN(TestCliSend)
#include "tst_cli_send.moc"
