// SPDX-License-Identifier: MIT
// A hall's file opened from the real window, shown, checked and sent over a
// pseudo-terminal drained at the line's speed: the same bytes and gaps as
// ledcfg-cli send --file, a stop that lets the frame on the line finish, a
// loss that stops at its row, and a record that is sent again.
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>

#include "hall/hall_file.h"
#include "hall/hall_plan.h"
#include "panel/hall_window.h"
#include "panel_fixture.h"
#include "protocol/line.h"
#include "protocol/master_reply.h"
#include "serial/device_port.h"
#include "support/fake_server.h"
#include "support/paced_far_end.h"
#include "support/program_run.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

// A frame's idle time before the next one, at the far end: the first byte
// of each frame after the first, against the last byte before it.
QList<qint64> GapsMs(const QList<qint64>& arrival_ms, const QList<QByteArray>& frames) {
  QList<qint64> gaps;
  qsizetype at = 0;
  for (const QByteArray& frame : frames) {
    if (at > 0) gaps << arrival_ms[at] - arrival_ms[at - 1];
    at += frame.size();
  }
  return gaps;
}

// The frames of a hall's file, as the hall library reads it, every frame
// to all devices confirmed.
QList<QByteArray> FramesOf(const QString& path) {
  HallOptions options;
  options.yes = true;
  auto opened = OpenHall(path, nullptr, path, options);
  if (!std::holds_alternative<OpenedHall>(opened)) return {};
  const HallPlan plan = PlanHall(*std::get<OpenedHall>(opened).commands, kFrameGapMs, 500);
  QList<QByteArray> frames;
  for (const HallPlan::Entry& entry : plan.entries) {
    if (entry.command) frames << entry.command->built.frame;
  }
  return frames;
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) qFatal("cannot write");
  return path;
}

// The window with a device server as its port 1.
struct ServerWindow {
  explicit ServerWindow(const QString& address)
      : port([address](int) { return address; }), link(port) {}
  Form1& Start() {
    form = std::make_unique<Form1>(link, dialogs, timer);
    form->show();
    return *form;
  }
  DevicePort port;
  SerialLink link;
  RecordingDialogs dialogs;
  ManualReplyTimer timer;
  std::unique_ptr<Form1> form;
};

}  // namespace

class TestHallWindow : public QObject {
  Q_OBJECT

 private:
  struct Hall {
    HallWindow* window;
    QTableWidget* table;
    QString Cell(int row, int column) const {
      const QTableWidgetItem* item = table->item(row, column);
      return item ? item->text() : QString();
    }
    QString Result(int row) const { return Cell(row, 7); }
    QString Info() const { return window->findChild<QLabel*>("HallInfo")->text(); }
    QString Status() const { return window->findChild<QLabel*>("HallStatus")->text(); }
    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }
  };
  Hall Open(PanelFixture& f, const QString& path) {
    HallWindow* window = f.window->OpenHall(path);
    if (!window) qFatal("no hall window");
    return {window, window->findChild<QTableWidget*>("HallTable")};
  }

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // The halls opened last are the test's own.
  void init() { QSettings().clear(); }

  void TheHallIsShownBeforeItIsSent_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("sheet") << "hall.csv";
    QTest::newRow("batch file") << "hall.txt";
  }
  void TheHallIsShownBeforeItIsSent() {
    QFETCH(QString, name);
    PanelFixture f;
    f.Start();
    const QString path = QStringLiteral(LEDCFG_EXAMPLES "/") + name;
    const Hall hall = Open(f, path);
    QCOMPARE(hall.window->windowTitle(), U("发送大厅 — ") + QDir::toNativeSeparators(path));
    QCOMPARE(hall.table->rowCount(), 6);
    QCOMPARE(hall.Info(), U("UTF-8，共 6 条命令，约 1 秒"));
    // The window's words, the address and the frame of each command.
    QCOMPARE(hall.Cell(0, 1), U("设置窗口名称"));
    QCOMPARE(hall.Cell(0, 2), U("1"));
    QCOMPARE(hall.Cell(0, 4), U("01行政服务中心"));
    QCOMPARE(hall.Cell(4, 3), U("移动速度：中，移动效果：左移，闪烁次数：3，对齐方式：居中"));
    QCOMPARE(hall.Cell(5, 1), U("主控读取"));
    QCOMPARE(hall.Cell(5, 2), U("255"));
    QCOMPARE(hall.Cell(5, 5), U("BF C3 52 32 33 1A"));
    QCOMPARE(hall.Cell(5, 6), U("507"));  // its 6 bytes and the answer's 500 ms
    // The row or line as the file numbers it: the sheet's header is row 1.
    QCOMPARE(hall.Cell(0, 0), U("3"));
    QVERIFY(hall.Button("HallSend")->isEnabled());
    QVERIFY(!hall.Button("HallSave")->isEnabled());
    // Shown is not sent.
    QVERIFY(f.NothingMoreOnLine1());
  }

  // A workbook as Excel keeps a hall: its typed cells, a column for people,
  // a broadcast confirmed by its yes column.
  void AWorkbookIsAHallToo() {
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, QStringLiteral(LEDCFG_HALL_FIXTURES "/hall.xlsx"));
    QCOMPARE(hall.Info(), U("xlsx，共 5 条命令，约 1 秒"));
    QCOMPARE(hall.table->rowCount(), 5);
    QCOMPARE(hall.Cell(1, 0), U("3"));
    QCOMPARE(hall.Cell(1, 4), U("007"));
    QCOMPARE(hall.Cell(2, 0), U("5"));  // the empty row 4 is passed over
    QCOMPARE(hall.Cell(2, 2), U("0"));
    QCOMPARE(hall.Cell(4, 4), QString());  // an empty text, written '
    QVERIFY(hall.Button("HallSend")->isEnabled());
  }

  // The window sends what ledcfg-cli send --file sends, frame for frame and
  // with a gap before each frame, and a master read that nobody answers
  // stops both at its row.
  void TheWindowSendsWhatTheCommandLineSends_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("sheet") << "hall.csv";
    QTest::newRow("batch file") << "hall.txt";
  }
  void TheWindowSendsWhatTheCommandLineSends() {
    QFETCH(QString, name);
    const QString path = QStringLiteral(LEDCFG_EXAMPLES "/") + name;
    const QList<QByteArray> frames = FramesOf(path);
    QCOMPARE(frames.size(), 6);

    PanelFixture f;
    f.Start();
    PacedFarEnd window_end(f.line1.far_end());
    const Hall hall = Open(f, path);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> written_ms;
    hall.Click("HallSend");
    QVERIFY(hall.window->sending());
    auto* run = hall.window->findChild<HallRun*>();
    QVERIFY(run);
    QVERIFY(written_ms.isEmpty());
    QObject::connect(run, &HallRun::CommandStarted, [&] { written_ms << clock.elapsed(); });
    written_ms << 0;  // the first, written as the click returned
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 20000);
    QCOMPARE(written_ms.size(), frames.size());
    const QByteArray by_window = window_end.Received();
    QCOMPARE(by_window, frames.join());
    QCOMPARE(hall.Result(0), U("已发送"));
    QCOMPARE(hall.Result(5), ReplyErrorText(MasterReply::Outcome::kNoReply));
    QCOMPARE(hall.Status(), U("已发送 6 条，未发送 0 条，主控回复 0 条"));

    PtyPair line;
    PacedFarEnd cli_end(line.far_end());
    const ProgramResult cli =
        RunProgram(QStringLiteral(LEDCFG_CLI), {"send", "--port", line.device(), "--file", path});
    QCOMPARE(cli.code, 1);  // the master module did not answer
    QCOMPARE(cli_end.WaitFor(by_window.size(), 5000), by_window);

    // Each device is given its moment before the next frame: the far end
    // sees the line idle between frames, from the window as from the CLI.
    // It reads every 20 ms, so a 50 ms gap shows as 30 ms or more; a read
    // that a loaded machine delays can take two frames at once, so most
    // gaps, not all, are seen.
    for (const QList<qint64>& gaps :
         {GapsMs(window_end.ArrivalMs(), frames), GapsMs(cli_end.ArrivalMs(), frames)}) {
      const auto seen = std::count_if(gaps.cbegin(), gaps.cend(),
                                      [](qint64 gap) { return gap >= kFrameGapMs - 20; });
      QVERIFY2(2 * seen > gaps.size(), qPrintable(QString::number(seen)));
    }
    // The window's own writes, on its clock: each frame starts no sooner
    // than the one before it is on the line and the gap is over.
    for (int i = 1; i < written_ms.size(); ++i) {
      // (Less a millisecond: the line time is given in whole ones, rounded up.)
      const qint64 least = LineTimeMs(frames[i - 1].size()) - 1 + kFrameGapMs;
      QVERIFY2(
          written_ms[i] - written_ms[i - 1] >= least,
          qPrintable(
              QStringLiteral("frame %1: %2 ms").arg(i).arg(written_ms[i] - written_ms[i - 1])));
    }
  }

  void BadRowsKeepTheHallFromBeingSent() {
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.csv",
                               "command,address,volume\n"
                               "volume,1,50\n"
                               "volume,2,50%\n");
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, path);
    QCOMPARE(hall.table->rowCount(), 2);
    // In place, with the command line's words.
    QVERIFY2(hall.Cell(1, 1).startsWith(path + ": row 3, column volume: "),
             qPrintable(hall.Cell(1, 1)));
    QCOMPARE(hall.Info(), U("1 处有错：改正文件后重新载入，才能发送"));
    QVERIFY(!hall.Button("HallSend")->isEnabled());
    hall.Click("HallSend");
    QVERIFY(f.NothingMoreOnLine1());
    // Mended, and read again.
    Write(dir, "hall.csv", "command,address,volume\nvolume,1,50\nvolume,2,60\n");
    hall.Click("HallReload");
    QCOMPARE(hall.Info(), U("UTF-8，共 2 条命令，约 1 秒"));
    QVERIFY(hall.Button("HallSend")->isEnabled());
  }

  void AFileThatIsNoHallIsSaidSo_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("info");
    QTest::newRow("only a header") << QByteArray("command,address\n") << U("文件中没有命令");
    QTest::newRow("not there") << QByteArray() << U("无法读取此文件：cannot read ");
  }
  void AFileThatIsNoHallIsSaidSo() {
    QFETCH(QByteArray, content);
    QFETCH(QString, info);
    QTemporaryDir dir;
    const QString path =
        content.isEmpty() ? dir.filePath("gone.csv") : Write(dir, "hall.csv", content);
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, path);
    QVERIFY2(hall.Info().startsWith(info), qPrintable(hall.Info()));
    QVERIFY(!hall.Button("HallSend")->isEnabled());
  }

  // Stop: the frame on the line goes out whole, and nothing after it.
  void StopLetsTheFrameOnTheLineFinish() {
    QTemporaryDir dir;
    const QString long_text = QString(300, u'A');
    QByteArray lines;
    for (int address = 1; address <= 4; ++address) {
      lines +=
          QStringLiteral("display --address %1 --text %2\n").arg(address).arg(long_text).toUtf8();
    }
    const QString path = Write(dir, "hall.txt", lines);
    const QList<QByteArray> frames = FramesOf(path);
    PanelFixture f;
    f.Start();
    PacedFarEnd far_end(f.line1.far_end());
    const Hall hall = Open(f, path);
    hall.Click("HallSend");
    QCOMPARE(hall.Result(0), U("发送中"));
    auto* progress = hall.window->findChild<QProgressBar*>("HallProgress");
    QCOMPARE(progress->format(), U("第 1 行，共 4 条命令，约 2 秒"));
    hall.Click("HallStop");
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 10000);
    QCOMPARE(far_end.WaitFor(frames[0].size(), 5000), frames[0]);
    QCOMPARE(hall.Result(0), U("已发送"));
    QCOMPARE(hall.Result(1), QString());
    QCOMPARE(hall.Status(), U("已停止。已发送 1 条，未发送 3 条，主控回复 0 条"));
    QVERIFY(hall.Button("HallSave")->isEnabled());
    QVERIFY(f.NothingMoreOnLine1());
  }

  void ALostPortStopsTheHallAtItsRow() {
    QTemporaryDir dir;
    QByteArray lines;
    for (int address = 1; address <= 5; ++address) {
      lines += QStringLiteral("display --address %1 --text %2\n")
                   .arg(address)
                   .arg(QString(100, u'B'))
                   .toUtf8();
    }
    const QString path = Write(dir, "hall.txt", lines);
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, path);
    hall.Click("HallSend");
    QVERIFY(!f.Enabled("Command1"));
    QVERIFY(!f.Enabled("Combo1"));
    f.line1.CloseFarEnd();
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 10000);
    int failed = -1;
    for (int row = 0; row < 5; ++row) {
      if (!hall.Result(row).isEmpty() && hall.Result(row) != U("已发送")) failed = row;
    }
    QVERIFY(failed >= 0);
    QCOMPARE(hall.Result(failed), Text(Message::kPortLost));
    for (int row = failed + 1; row < 5; ++row) QCOMPARE(hall.Result(row), QString());
    QVERIFY(hall.Status().contains(
        U("未发送 %1 条").arg(5 - hall.window->findChild<QProgressBar*>("HallProgress")->value())));
    // The window's own commands are back.
    QVERIFY(f.Enabled("Command1"));
    QVERIFY(f.Enabled("Combo1"));
  }

  void TheMasterModulesAnswerIsInItsRow() {
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.txt", "master-read\n");
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, path);
    hall.Click("HallSend");
    QCOMPARE(f.line1.Read(6), QByteArray::fromHex("BFC35232331A"));
    // A module far away answers late, but within the answer's time.
    QTest::qWait(kReplyWaitMs / 2);
    QVERIFY(hall.window->sending());
    QVERIFY(f.line1.Write(QByteArray::fromHex("BFC35230371A")));
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 10000);
    QCOMPARE(hall.Result(0), U("已发送，主控信道 7"));
    QCOMPARE(hall.Status(), U("已发送 1 条，未发送 0 条，主控回复 1 条"));
  }

  // Frames to every device are asked about once, for the whole hall.
  void ABroadcastIsAskedOnceForTheHall_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
  }
  void ABroadcastIsAskedOnceForTheHall() {
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.txt",
                               "channel --address 0 --channel 12 --yes\n"
                               "volume --address 0 --volume 30\n");
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, path);
    // The file's own --yes is no answer of the operator's.
    QVERIFY(hall.Button("HallSend")->isEnabled());
    f.dialogs.answers.push_back(answer);
    hall.Click("HallSend");
    QCOMPARE(int(f.dialogs.shown.size()), 1);
    QCOMPARE(f.dialogs.shown[0].kind, Shown::kConfirm);
    QCOMPARE(f.dialogs.shown[0].text, U("大厅中有发往所有设备（地址0）的命令，确定全部发送吗？"));
    if (!answer) {
      QVERIFY(!hall.window->sending());
      QVERIFY(f.NothingMoreOnLine1());
      return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 10000);
    QCOMPARE(f.SentOn(f.line1), FramesOf(path).join());
    QCOMPARE(int(f.dialogs.shown.size()), 1);
  }

  void ClosingWhileAHallIsSentAsksFirst() {
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.txt",
                               QStringLiteral("display --address 1 --text %1\n"
                                              "display --address 2 --text %1\n")
                                   .arg(QString(300, u'C'))
                                   .toUtf8());
    PanelFixture f;
    f.Start();
    PacedFarEnd far_end(f.line1.far_end());
    const Hall hall = Open(f, path);
    hall.Click("HallSend");
    f.dialogs.answers.push_back(false);
    QVERIFY(!f.window->close());
    QVERIFY(hall.window->sending());
    QCOMPARE(f.dialogs.shown.back().text, U("大厅正在发送。停止发送并关闭吗？"));
    f.dialogs.answers.push_back(true);
    QVERIFY(f.window->close());
    // The frame on the line was let finish; the second never went.
    const QList<QByteArray> frames = FramesOf(path);
    QCOMPARE(far_end.WaitFor(frames[0].size(), 5000), frames[0]);
  }

  // What was sent, saved as a sheet or a workbook, is a hall that sends the
  // same frames again.
  void TheRecordIsAHallAgain_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("sheet") << "record.csv";
    QTest::newRow("workbook") << "record.xlsx";
  }
  void TheRecordIsAHallAgain() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString hall_path = Write(dir, "hall.txt",
                                    "window-name --address 1 --text '007'\n"
                                    "display --address 2 --text '=1+1'\n"
                                    "extended --address 3 --speed 快 --blink 2\n");
    PanelFixture f;
    f.Start();
    const Hall hall = Open(f, hall_path);
    hall.Click("HallSend");
    QTRY_VERIFY_WITH_TIMEOUT(!hall.window->sending(), 10000);
    const QByteArray sent = f.SentOn(f.line1);
    const QString record = dir.filePath(name);
    QVERIFY(hall.window->SaveRecord(record));
    QCOMPARE(FramesOf(record).join(), sent);
    QCOMPARE(FramesOf(record), FramesOf(hall_path));
  }

  // Through a device server a frame is sent when the server confirmed it
  // (rfc2217://), or when it was delivered and the server neither refused
  // nor closed within the settle that follows the last frame (tcp://).
  void ADeviceServerConfirmsWhatWasSent_data() {
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("status");
    QTest::newRow("rfc2217, confirmed")
        << true << false << U("已发送") << U("已发送 2 条，未发送 0 条，主控回复 0 条");
    QTest::newRow("tcp, kept") << false << false << U("已发送")
                               << U("已发送 2 条，未发送 0 条，主控回复 0 条");
    QTest::newRow("tcp, closed on the last frame") << false << true << Text(Message::kServerLost)
                                                   << U("已发送 1 条，未发送 1 条，主控回复 0 条");
  }
  void ADeviceServerConfirmsWhatWasSent() {
    QFETCH(bool, telnet);
    QFETCH(bool, closes);
    QFETCH(QString, result);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.txt",
                               "volume --address 1 --volume 20\n"
                               "volume --address 2 --volume 30\n");
    const QList<QByteArray> frames = FramesOf(path);
    FakeServer::Connection way = telnet ? FakeServer::Agreeing() : FakeServer::Way();
    // Closed a moment after the last frame, once it is on the line: only
    // the settle after it sees that the server did not keep it.
    if (closes) way.ClosesOn(frames.join(), 50);
    FakeServer server({way}, telnet);
    ServerWindow w(server.Address());
    w.Start();
    QVERIFY(w.link.IsOpen());
    HallWindow* hall = w.form->OpenHall(path);
    QTest::mouseClick(hall->findChild<QPushButton*>("HallSend"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!hall->sending(), 10000);
    auto* table = hall->findChild<QTableWidget*>("HallTable");
    QCOMPARE(table->item(0, 7)->text(), U("已发送"));
    QVERIFY2(table->item(1, 7)->text().startsWith(result), qPrintable(table->item(1, 7)->text()));
    QCOMPARE(hall->findChild<QLabel*>("HallStatus")->text(), status);
    // Over rfc2217:// each frame is followed by the question that confirms it.
    const QByteArray received = server.Received();
    QVERIFY(received.indexOf(frames[1]) > received.indexOf(frames[0]));
    QVERIFY(received.indexOf(frames[0]) >= 0);
  }

  // A server that takes the frame and confirms nothing: the hall stops at
  // that row once the line has taken nothing for a while.
  void AServerThatConfirmsNothingStopsTheHall() {
    FakeServer server({FakeServer::Agreeing().NeverConfirms()});
    ServerWindow w(server.Address());
    w.Start();
    w.link.set_stall_is_loss(true, 300);
    QTemporaryDir dir;
    const QString path = Write(dir, "hall.txt",
                               "volume --address 1 --volume 20\n"
                               "volume --address 2 --volume 30\n");
    HallWindow* hall = w.form->OpenHall(path);
    QTest::mouseClick(hall->findChild<QPushButton*>("HallSend"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!hall->sending(), 10000);
    auto* table = hall->findChild<QTableWidget*>("HallTable");
    QVERIFY(table->item(0, 7)->text().startsWith(Text(Message::kServerLost)));
    QCOMPARE(table->item(1, 7)->text(), QString());
    QCOMPARE(hall->findChild<QLabel*>("HallStatus")->text(),
             U("已发送 0 条，未发送 2 条，主控回复 0 条"));
  }

  void AHallIsOpenedByDropAndFromTheMenu() {
    PanelFixture f;
    f.Start();
    const QString path = QStringLiteral(LEDCFG_EXAMPLES "/hall.csv");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.window.get(), &drop);
    QVERIFY(f.window->hall());
    QCOMPARE(f.window->hall()->path(), QFileInfo(path).absoluteFilePath());
    // The menu: open with Ctrl+O, and the hall among those opened last.
    auto* open = f.window->findChild<QAction*>("OpenHall");
    QCOMPARE(open->text(), U("打开大厅…"));
    QCOMPARE(open->shortcut(), QKeySequence(QKeySequence::Open));
    auto* recent = f.window->findChild<QMenu*>("RecentHalls");
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().value(0)->text(),
             QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // Opened again from there, after another one.
    f.window->OpenHall(QStringLiteral(LEDCFG_EXAMPLES "/hall.txt"));
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 2);
    recent->actions().value(1)->trigger();
    QCOMPARE(f.window->hall()->path(), QFileInfo(path).absoluteFilePath());
    // Another file, dropped as a text, is no hall.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    other.setAccepted(false);
    QCoreApplication::sendEvent(f.window.get(), &other);
    QVERIFY(!other.isAccepted());
  }
};

QTEST_MAIN(TestHallWindow)
#include "tst_hall_window.moc"
