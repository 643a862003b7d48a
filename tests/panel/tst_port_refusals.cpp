// SPDX-License-Identifier: MIT
// Why a port does not open, as the operator is told it in the window and on
// the command line: a port this user may not open gets its own words, every
// other failure the usual ones, and the command line names the device.
//
// Root may open anything, so run as root the test first becomes nobody.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "cli/sender.h"
#include "panel_fixture.h"
#include "support/isolation.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

void BecomeNobody() {
  constexpr uid_t kNobody = 65534;
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    qFatal("cannot leave root");
  }
}

}  // namespace

class TestPortRefusals : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // A device node that is there but closed to this user, as /dev/ttyUSB0
    // is to a user outside the dialout group.
    forbidden_ = dir_.filePath(QStringLiteral("ttyUSB0"));
    QFile file(forbidden_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(chmod(forbidden_.toLocal8Bit().constData(), 0), 0);
  }

  void WindowSaysWhy_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("text");
    QTest::newRow("no permission") << forbidden_ << Text(Message::kNoPermission);
    QTest::newRow("missing") << MissingDevice() << Text(Message::kOpenFailed);
    // Qt reports a port locked by another program as a permission error too.
    QTest::newRow("held by another program") << held_.device() << Text(Message::kOpenFailed);
  }
  void WindowSaysWhy() {
    QFETCH(QString, device);
    QFETCH(QString, text);
    QSerialPort other(device);
    if (device == held_.device())
      QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    QtSerialPort port([&device](int) { return device; });
    SerialLink link(port);
    RecordingDialogs dialogs;
    ManualReplyTimer timer;
    Form1 window(link, dialogs, timer);
    QCOMPARE(dialogs.Errors(), QStringList{text});
    QCOMPARE(dialogs.shown.front().title, QString::fromUtf8("错误提示"));
    QCOMPARE(link.lamp(), Lamp::kBlack);
  }

  // The command line says which of the window's cases it was, and the
  // system's own words where the system was asked.
  void CommandLineNamesTheDeviceAndWhy_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("text");
    QTest::newRow("no permission")
        << forbidden_
        << Text(Message::kNoPermission) + " (" + forbidden_ + ": Permission denied)\n";
    QTest::newRow("missing") << MissingDevice()
                             << Text(Message::kOpenFailed) + " (" + MissingDevice() +
                                    ": no such device)\n";
    QTest::newRow("held by another program") << held_.device()
                                             << Text(Message::kOpenFailed) + " (" + held_.device() +
                                                    ": held by another program, or not working: ";
  }
  void CommandLineNamesTheDeviceAndWhy() {
    QFETCH(QString, device);
    QFETCH(QString, text);
    QSerialPort other(device);
    if (device == held_.device()) {
      QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    }
    QString out_text;
    QString err_text;
    QTextStream out(&out_text);
    QTextStream err(&err_text);
    cli::Output output(out, err);
    cli::Sender sender(device, output, err);
    QVERIFY(!sender.Open());
    QVERIFY2(err_text.startsWith(text), qPrintable(err_text));
    QCOMPARE(out_text, QString());
  }

  void cleanupTestCase() { chmod(forbidden_.toLocal8Bit().constData(), 0600); }

 private:
  QTemporaryDir dir_;
  QString forbidden_;
  PtyPair held_;
};

int main(int argc, char* argv[]) {
  // Lock files left in the machine's folder by other users' programs that
  // died would make a port look held: this test has a folder of its own.
  EnterPrivateLockFolder();
  // Its files are made as nobody, who may not reach the caller's $TMPDIR:
  // /tmp is everyone's.
  QTemporaryDir for_nobody(QStringLiteral("/tmp/tst_port_refusals-XXXXXX"));
  if (geteuid() == 0 && for_nobody.isValid()) {
    // nobody's own, so that it can also remove it at the end.
    if (chown(QFile::encodeName(for_nobody.path()).constData(), 65534, 65534) != 0) {
      qFatal("cannot give nobody a folder of its own");
    }
    qputenv("TMPDIR", QFile::encodeName(for_nobody.path()));
  }
  BecomeNobody();
  QApplication app(argc, argv);
  TestPortRefusals test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_port_refusals.moc"
