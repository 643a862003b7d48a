// SPDX-License-Identifier: MIT
#include <QTest>

#include "serial/line_settings.h"

using namespace ledcfg;

// Checks the parser of comma-separated line settings without opening a port: the program's own
// text is compared field by field, while the table of other texts only tells accepted from
// refused.
class TestLineSettings : public QObject {
  Q_OBJECT

 private slots:
  void TheToolsSettings() {
    const auto settings = ParseLineSettings(LineSettingsText());
    // QVERIFY leaves the test on failure, so the lines below never dereference an empty optional.
    QVERIFY(settings.has_value());
    QCOMPARE(settings->speed, 9600);
    QCOMPARE(settings->parity, LineSettings::Parity::kNone);
    QCOMPARE(settings->data_bits, 8);
    QCOMPARE(settings->stop_bits, LineSettings::StopBits::kOne);
  }

  void Texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("even parity") << "19200,e,7,2" << true;
    QTest::newRow("odd, one and a half") << "4800,o,5,1.5" << true;
    QTest::newRow("mark") << "9600,m,8,1" << true;
    // The parity letter may be in either case.
    QTest::newRow("space upper case") << "9600,S,8,1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("three fields") << "9600,n,8" << false;
    QTest::newRow("five fields") << "9600,n,8,1,1" << false;
    QTest::newRow("speed word") << "fast,n,8,1" << false;
    QTest::newRow("speed zero") << "0,n,8,1" << false;
    QTest::newRow("parity x") << "9600,x,8,1" << false;
    // One letter is required: a word is refused even though it begins with the valid n.
    QTest::newRow("parity word") << "9600,none,8,1" << false;
    QTest::newRow("data bits 9") << "9600,n,9,1" << false;
    QTest::newRow("data bits 4") << "9600,n,4,1" << false;
    QTest::newRow("stop bits 3") << "9600,n,8,3" << false;
  }
  void Texts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // QString text converts to the parser's argument; an empty optional means refused.
    QCOMPARE(ParseLineSettings(text).has_value(), valid);
  }
};

QTEST_APPLESS_MAIN(TestLineSettings)
#include "tst_line_settings.moc"
