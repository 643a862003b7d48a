// SPDX-License-Identifier: MIT
// The window follows an adapter that is pulled out and pushed back in: over
// pseudo-terminals behind a link path, the link removed with its far end
// closed is the adapter unplugged, a new pseudo-terminal behind the same
// link is it plugged in again. The lamp goes black and then red by itself;
// only the final opening opens anything.
#include <sys/inotify.h>
#include <unistd.h>

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "panel/follow_port.h"
#include "panel_fixture.h"
#include "serial/device_port.h"
#include "support/device_server.h"
#include "support/fake_server.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

const QString kLost = QString::fromUtf8("串口已断开！请检查连接，适配器插回后将自动重新连接。");
const QString kLostForGood = QString::fromUtf8("串口已断开！请检查连接后重新选择串口！");
const QString kOpenFailed = QString::fromUtf8("串口被占用或此串口不存在！请更改串口！");
const QString kServerUnusable =
    QString::fromUtf8("无法连接设备服务器！设备服务器恢复后将自动重新连接。");
const QString kServerLost =
    QString::fromUtf8("与设备服务器的连接已断开！设备服务器恢复后将自动重新连接。");
const QString kNotOpen = QString::fromUtf8("串口未打开！请先选择可用的串口！");
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Back once the system tells of it: well before the slow look a watch keeps
// for file systems that tell nothing, which would be too late here.
constexpr int kBackWithinMs = PortWatch::kSafetyLookMs / 2;

// An adapter that comes and goes behind one device name.
class Adapter {
 public:
  Adapter() : path_(dir_.filePath("ttyUSB0")) {}
  QString path() const { return path_; }
  PtyPair* line() { return line_.get(); }
  void PlugIn() {
    line_ = std::make_unique<PtyPair>();
    QFile::link(line_->device(), path_);
  }
  void PullOut() {
    QFile::remove(path_);
    line_.reset();
  }

 private:
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<PtyPair> line_;
};

// A window on `port1` as port 1 (the adapter, or a device server), and a
// second line as port 2.
struct Window {
  explicit Window(Adapter& adapter) : Window([&adapter] { return adapter.path(); }) {}
  explicit Window(std::function<QString()> port1)
      : port([port1, this](int n) { return n == 1 ? port1() : line2.device(); }), link(port) {}
  Form1& Start() {
    form = std::make_unique<Form1>(link, dialogs, timer);
    form->show();
    return *form;
  }
  FollowPort* follow() const { return form->findChild<FollowPort*>("FollowPort"); }
  QColor Lamp() const { return form->findChild<PortLamp*>("spDTR")->colour(); }
  // What a screen reader hears of the lamp, which it cannot see.
  QString LampSaid() const { return form->findChild<PortLamp*>("spDTR")->accessibleDescription(); }
  // Makes `change` and waits until the watch has been told of it and has
  // looked.
  [[nodiscard]] bool Told(const std::function<void()>& change) {
    auto* events = follow()->findChild<DeviceEvents*>();
    if (!events) return false;
    QSignalSpy told(events, &DeviceEvents::Changed);
    change();
    if (!QTest::qWaitFor([&told] { return !told.isEmpty(); }, kBackWithinMs)) return false;
    QCoreApplication::processEvents();
    return true;
  }
  void Click(const char* name) {
    QTest::mouseClick(form->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
  }

  PtyPair line2;
  DevicePort port;
  SerialLink link;
  RecordingDialogs dialogs;
  ManualReplyTimer timer;
  std::unique_ptr<Form1> form;
};

// How often a device was opened, as inotify sees it.
class Opens {
 public:
  explicit Opens(const QString& device) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, device.toLocal8Bit().constData(), IN_OPEN);
  }
  ~Opens() { ::close(fd_); }
  int Count() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->mask & IN_OPEN) ++count_;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count_;
  }

 private:
  int fd_;
  int count_ = 0;
};

}  // namespace

Q_DECLARE_METATYPE(std::function<void(Window&)>)

class TestFollowPort : public QObject {
  Q_OBJECT

 private slots:
  // What the window keeps between runs is the test's own.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
  }

  // Pulled out and pushed back in: black, then red by itself, with no box
  // but the one that said it was lost; a click then reaches the new line.
  // Each loss, the second and third as the first, is told once, and the
  // port opened again stays open.
  void TheAdapterComesBack() {
    Adapter adapter;
    adapter.PlugIn();
    Window w(adapter);
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    QCOMPARE(w.LampSaid(), U("串口已打开"));
    QStringList told;
    for (int loss = 1; loss <= 3; ++loss) {
      adapter.PullOut();
      QTRY_COMPARE(w.Lamp(), kBlack);
      QCOMPARE(w.LampSaid(), U("串口未打开"));
      told << kLost;
      QCOMPARE(w.dialogs.Errors(), told);
      QVERIFY(w.follow()->watching());
      // A command while it is away is refused, and nothing is kept for later.
      w.Click("Command7");
      told << kNotOpen;
      QCOMPARE(w.dialogs.Errors(), told);
      adapter.PlugIn();
      Opens opens(adapter.line()->device());
      QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
      QVERIFY(!w.follow()->watching());
      QCOMPARE(w.dialogs.Errors(), told);
      // Only the opening itself: looking for the device opened nothing.
      QCOMPARE(opens.Count(), 1);
      w.Click("Command5");
      QCOMPARE(adapter.line()->Read(7), QByteArray::fromHex("BFC34332331A58"));
      QCOMPARE(w.Lamp(), kRed);
    }
  }

  // Not plugged in when the window started: the box, and then the port
  // opens by itself once the adapter is there.
  void AnAdapterPluggedInAfterTheStart() {
    Adapter adapter;
    Window w(adapter);
    w.Start();
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    QCOMPARE(w.Lamp(), kBlack);
    QVERIFY(w.follow()->watching());
    adapter.PlugIn();
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
  }

  // Watched from the box on: an adapter plugged in while the operator still
  // reads that it is missing is opened at once.
  void AnAdapterPluggedInWhileTheBoxIsUp() {
    Adapter adapter;
    Window w(adapter);
    bool opened_while_shown = false;
    w.dialogs.while_showing = [&] {
      adapter.PlugIn();
      opened_while_shown = QTest::qWaitFor([&] { return w.link.IsOpen(); }, kBackWithinMs);
    };
    w.Start();
    QVERIFY(opened_while_shown);
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    // What it said no longer holds: the window closed it.
    QCOMPARE(w.dialogs.closed, 1);
  }

  // The loss box closes itself when the adapter is back, and the next loss
  // gets a box of its own.
  void TheLossBoxGoesWhenThePortIsBack() {
    Adapter adapter;
    adapter.PlugIn();
    Window w(adapter);
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    bool back_while_shown = false;
    w.dialogs.while_showing = [&] {
      adapter.PlugIn();
      back_while_shown = QTest::qWaitFor([&] { return w.link.IsOpen(); }, kBackWithinMs);
    };
    adapter.PullOut();
    QTRY_VERIFY(back_while_shown);
    QCOMPARE(w.dialogs.Errors(), QStringList{kLost});
    QCOMPARE(w.dialogs.closed, 1);
    w.dialogs.while_showing = nullptr;
    adapter.PullOut();
    QTRY_COMPARE(w.dialogs.Errors(), (QStringList{kLost, kLost}));
    QCOMPARE(w.dialogs.closed, 1);
  }

  // A port that is there but held by another program needs the operator:
  // it is not tried again by itself.
  void APortHeldElsewhereIsNotTriedAgain() {
    Adapter adapter;
    adapter.PlugIn();
    // By the device itself, as another serial program names it: the lock
    // of the device the link stands for holds even for root, whom the
    // device's exclusive mode does not stop.
    QSerialPort other(adapter.line()->device());
    QVERIFY(other.open(QIODevice::ReadWrite));
    Window w(adapter);
    w.Start();
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    QVERIFY(!w.follow()->watching());
  }

  // A port opened through a link is locked under the device it stands for.
  void ALinkIsLockedUnderItsDevice() {
    Adapter adapter;
    adapter.PlugIn();
    Window w(adapter);
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    const QString lock = "LCK.." + adapter.line()->device().mid(5).replace('/', '_');
    QVERIFY(QFile::exists("/run/lock/" + lock) || QFile::exists("/var/lock/" + lock));
    QVERIFY(!QFile::exists("/run/lock/LCK..ttyUSB0") && !QFile::exists("/var/lock/LCK..ttyUSB0"));
  }

  // A bare pseudo-terminal is known by nothing but its name, which the
  // system gives the next program that asks: lost, it is not waited for,
  // and another program's new terminal under that name is left alone.
  void ABarePseudoTerminalIsNotFollowed() {
    auto line = std::make_unique<PtyPair>();
    const QString device = line->device();
    QtSerialPort port([&device](int) { return device; });
    SerialLink link(port);
    RecordingDialogs dialogs;
    ManualReplyTimer timer;
    Form1 window(link, dialogs, timer);
    window.show();
    QVERIFY(link.IsOpen());
    line.reset();
    QTRY_VERIFY(!link.IsOpen());
    QCOMPARE(dialogs.Errors(), QStringList{kLostForGood});
    QVERIFY(!window.findChild<FollowPort*>("FollowPort")->watching());
    // Another program's terminal under the same number, where the system
    // gives it out again at once (it gives out the lowest free one).
    std::vector<std::unique_ptr<PtyPair>> others;
    while (others.size() < 8 && (others.empty() || others.back()->device() != device)) {
      others.push_back(std::make_unique<PtyPair>());
    }
    if (others.back()->device() != device) QSKIP("the system gave the number to none");
    QVERIFY(!window.findChild<FollowPort*>("FollowPort")->watching());
    QVERIFY(!others.back()->OpenedAt9600());
  }

  // One loss, one box; a loss while that box is up stacks no second one.
  void OneBoxForALoss() {
    Adapter adapter;
    adapter.PlugIn();
    Window w(adapter);
    int shown = 0;
    w.dialogs.while_showing = [&] {
      if (++shown == 1) emit w.link.ConnectionLost();
    };
    w.Start();
    adapter.PullOut();
    QTRY_COMPARE(w.Lamp(), kBlack);
    QCOMPARE(w.dialogs.Errors(), QStringList{kLost});
  }

  // A serial device server that stops is a lost port, followed back to once
  // it takes connections again; the box speaks of the server.
  void ADeviceServerComesBack() {
    PtyPair bus;
    PtyPair other;
    Ser2net server(bus.device(), other.device());
    QVERIFY(server.Start());
    Window w([&server] { return server.Telnet(); });
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    server.Stop();
    QTRY_COMPARE(w.Lamp(), kBlack);
    QCOMPARE(w.dialogs.Errors(), QStringList{kServerLost});
    QVERIFY(w.follow()->watching());
    QVERIFY(server.Start());
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
    QCOMPARE(w.dialogs.Errors(), QStringList{kServerLost});
    w.Click("Command5");
    QCOMPARE(bus.Read(7), QByteArray::fromHex("BFC34332331A58"));
  }

  // A device server that does not answer at the start: the box names it and
  // why, and the window opens it by itself once it answers.
  void ADeviceServerNotThereAtTheStart() {
    PtyPair bus;
    PtyPair other;
    Ser2net server(bus.device(), other.device());
    Window w([&server] { return server.Telnet(); });
    w.Start();
    QCOMPARE(w.Lamp(), kBlack);
    QCOMPARE(w.dialogs.Errors(),
             QStringList{kServerUnusable + "\n" + server.Telnet() + U("：设备服务器拒绝连接")});
    QVERIFY(server.Start());
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
    QCOMPARE(w.dialogs.Errors().size(), 1);
  }

  // Why a device server cannot be used is said in Chinese, as a local port's
  // troubles are; only what the server itself says is its own words.
  void TheServersTroubleInTheOperatorsWords_data() {
    QTest::addColumn<QString>("address");  // %1: the fake server's port
    QTest::addColumn<int>("way");  // 0 none there, 1 closes, 2 speaks, 3 another speed, 4 silent, 5
                                   // answers unasked, 6 held
    QTest::addColumn<QString>("why");
    QTest::newRow("refused") << "rfc2217://127.0.0.1:%1" << 0 << U("设备服务器拒绝连接");
    QTest::newRow("no such name") << "rfc2217://ledcfg-none.invalid:%1" << 0 << U("找不到此主机名");
    QTest::newRow("closed") << "rfc2217://127.0.0.1:%1" << 1 << U("设备服务器关闭了连接");
    QTest::newRow("its words") << "rfc2217://127.0.0.1:%1" << 2
                               << U("设备服务器回复：Device open failure");
    // Held by another client: not down, so not told as one that recovers.
    QTest::newRow("held by another client")
        << "rfc2217://127.0.0.1:%1" << 6
        << U("另一个程序正在使用此端口（设备服务器回复：Port already in use）");
    QTest::newRow("another speed")
        << "rfc2217://127.0.0.1:%1" << 3 << U("设备服务器不能按9600,n,8,1设置串口");
    QTest::newRow("no answer") << "rfc2217://127.0.0.1:%1" << 4 << U("设备服务器没有应答");
    QTest::newRow("an answer unasked")
        << "rfc2217://127.0.0.1:%1" << 5 << U("设备服务器回答了未提出的问题");
  }
  void TheServersTroubleInTheOperatorsWords() {
    QFETCH(QString, address);
    QFETCH(int, way);
    QFETCH(QString, why);
    const QByteArray another_speed = QByteArray::fromHex("FFFD2CFFFA2C650001C200FFF0");
    const QList<FakeServer::Connection> ways = {
        FakeServer::Way().Closes(),
        FakeServer::Way().Closes(),
        FakeServer::Way().Greeting("Device open failure\r\n").Closes(),
        FakeServer::Way().Greeting(another_speed),
        FakeServer::Way(),
        FakeServer::Way().Greeting(testing::AgreeingGreeting() + testing::SpeedAnswer()),
        FakeServer::Way().Greeting("Port already in use\r\n").Closes()};
    FakeServer server({ways[way]});
    const QString at = address.arg(way == 0 ? testing::FreePort() : server.port());
    Window w([&at] { return at; });
    w.Start();
    const QString first = way == 6 ? U("无法使用设备服务器！") : kServerUnusable;
    QCOMPARE(w.dialogs.Errors(), QStringList{first + "\n" + at + U("：") + why});
  }

  // A link that was chosen is followed only once it is made anew and names
  // a device that came after the loss: the same old link, whose far end
  // another program now has under the same number, is that program's; so
  // is a device that was there before, whatever link names it.
  void OnlyALinkMadeAnewToANewDeviceIsFollowed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("bus");
    auto line = std::make_unique<PtyPair>();
    const QString number = line->device();
    QVERIFY(QFile::link(number, path));
    PtyPair before_the_loss;
    Window w([&path] { return path; });
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    line.reset();
    QTRY_COMPARE(w.Lamp(), kBlack);
    QCOMPARE(w.dialogs.Errors(), QStringList{kLost});
    QVERIFY(w.follow()->watching());
    // Another program's terminal under the old number, behind the old link.
    std::vector<std::unique_ptr<PtyPair>> others;
    while (others.size() < 8 && (others.empty() || others.back()->device() != number)) {
      others.push_back(std::make_unique<PtyPair>());
    }
    // A new link, but to a device that was there before the loss.
    QVERIFY(w.Told([&path] { QFile::remove(path); }));
    QVERIFY(w.Told([&] { QFile::link(before_the_loss.device(), path); }));
    QCOMPARE(w.Lamp(), kBlack);
    QVERIFY(!before_the_loss.OpenedAt9600());
    if (others.back()->device() == number) QVERIFY(!others.back()->OpenedAt9600());
    // Plugged in again: a new link to a new device.
    PtyPair again;
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(again.device(), path));
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
    QVERIFY(again.OpenedAt9600());
    QCOMPARE(w.dialogs.Errors(), QStringList{kLost});
  }

  // A port the system lists whose device node is missing (a container, a
  // renamed node) is no port: one box, the window behind it, and it opens
  // once its node is there.
  void AListedPortWithoutItsNodeGivesOneBox() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("sys/class/tty/ttyUSB0/device")));
    QVERIFY(QDir().mkpath(root.filePath("dev")));
    qputenv("LEDCFG_SYSFS_ROOT", root.path().toLocal8Bit());
    Window w([] { return SystemPortFor(1); });
    w.Start();
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    QVERIFY(w.form->isVisible());
    QVERIFY(w.follow()->watching());
    // Something else made in the folder is looked at, and is not the port.
    QVERIFY(w.Told([&root] { QFile(root.filePath("dev/ttyS9")).open(QIODevice::WriteOnly); }));
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    PtyPair line;
    QVERIFY(QFile::link(line.device(), root.filePath("dev/ttyUSB0")));
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kRed, kBackWithinMs);
    QCOMPARE(w.dialogs.Errors(), QStringList{kOpenFailed});
    w.form.reset();
    qunsetenv("LEDCFG_SYSFS_ROOT");
  }

  // A device server that takes the connection and closes it (ser2net with
  // its device missing) is one fault, told once: the window is there
  // behind the box, and the server is asked again without a word.
  void AServerThatKeepsClosingIsToldOnce() {
    FakeServer server(
        {FakeServer::Way().Greeting("Device open failure: No such file\r\n").Closes()});
    Window w([&server] { return server.Address(); });
    w.Start();
    QCOMPARE(w.dialogs.Errors().size(), 1);
    QVERIFY2(w.dialogs.Errors().first().contains("Device open failure"),
             qPrintable(w.dialogs.Errors().first()));
    QVERIFY(w.follow()->watching());
    const int tried = server.Connections();
    QTRY_VERIFY_WITH_TIMEOUT(server.Connections() >= tried + 2, kBackWithinMs);
    QCOMPARE(w.dialogs.Errors().size(), 1);
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.Lamp(), kBlack);
  }

  // A device server chosen in the window (文件 → 连接设备服务器…): COM1
  // stands for it from then on, opened at once, and the port list says so;
  // an address that is none is refused in a box, the port left as it was.
  void ADeviceServerChosenInTheWindow() {
    FakeServer server({FakeServer::Agreeing()});
    PtyPair one;
    Window w([&one] { return one.device(); });
    w.Start();
    auto* ports = w.form->findChild<QComboBox*>("Combo1");
    QCOMPARE(w.form->findChild<QAction*>("UseDeviceServer")->text(),
             QString::fromUtf8("连接设备服务器…"));
    for (const char* bad : {"rfc2217://127.0.0.1", "192.168.1.20:4001"}) {
      QVERIFY(!w.form->UseDeviceServer(QString::fromLatin1(bad)));
      QVERIFY(w.dialogs.Errors().value(0).startsWith(QString::fromUtf8("设备服务器的地址无效：")));
      w.dialogs.shown.clear();
      QCOMPARE(w.link.DeviceName(), one.device());
    }
    QVERIFY(w.form->UseDeviceServer(server.Address()));
    QCOMPARE(w.link.DeviceName(), server.Address());
    // Offered again the next time, in this run or the next.
    QCOMPARE(QSettings().value("recent-servers").toStringList(), QStringList{server.Address()});
    QCOMPARE(w.Lamp(), kRed);
    QCOMPARE(ports->currentText(), QStringLiteral("COM1"));
    QCOMPARE(ports->toolTip(), QString::fromUtf8("COM1 代表 ") + server.Address());
    w.Click("Command5");
    QTRY_VERIFY(server.Received().contains(QByteArray::fromHex("BFC34332331A58")));
    // Port 2 and back: COM1 is the server still, as --port makes it.
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    QCOMPARE(w.link.DeviceName(), w.line2.device());
    ports->setCurrentIndex(0);
    emit ports->activated(0);
    QCOMPARE(w.link.DeviceName(), server.Address());
    QCOMPARE(w.dialogs.Errors(), QStringList());
  }

  // A device server that takes frames and confirms none has stopped
  // passing them on: after a while the port is lost, as if it had closed.
  void AServerThatConfirmsNothingIsLost() {
    FakeServer server({FakeServer::Agreeing().NeverConfirms()});
    Window w([&server] { return server.Address(); });
    w.Start();
    QCOMPARE(w.Lamp(), kRed);
    w.Click("Command5");
    QTRY_COMPARE_WITH_TIMEOUT(w.Lamp(), kBlack, 2 * kStallMs);
    QCOMPARE(w.dialogs.Errors(), QStringList{kServerLost});
  }

  // The watch for an adapter that went away ends when the operator closes
  // the window (the port is let be: it is not opened again when the adapter
  // comes back) or picks another port in the list.
  void TheOperatorEndsTheWatch_data() {
    QTest::addColumn<std::function<void(Window&)>>("act");
    QTest::addColumn<bool>("open");
    QTest::newRow("closing the window")
        << std::function<void(Window&)>([](Window& w) { w.form->close(); }) << false;
    QTest::newRow("picking another port") << std::function<void(Window&)>([](Window& w) {
      auto* ports = w.form->findChild<QComboBox*>("Combo1");
      ports->setCurrentIndex(1);
      emit ports->activated(1);
    }) << true;
  }
  void TheOperatorEndsTheWatch() {
    QFETCH(std::function<void(Window&)>, act);
    QFETCH(bool, open);
    Adapter adapter;
    adapter.PlugIn();
    Window w(adapter);
    w.Start();
    adapter.PullOut();
    QTRY_VERIFY(w.follow()->watching());
    act(w);
    QVERIFY(!w.follow()->watching());
    QCOMPARE(w.link.IsOpen(), open);
    QCOMPARE(w.Lamp(), open ? kRed : kBlack);
  }
};

QTEST_MAIN(TestFollowPort)
#include "tst_follow_port.moc"
