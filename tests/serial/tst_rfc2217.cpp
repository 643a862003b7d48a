// SPDX-License-Identifier: MIT
// The Telnet side of a device server's connection: bus bytes kept apart from
// Telnet commands both ways, options answered once, and the far port's
// settings confirmed or refused.
#include <QTest>

#include "serial/rfc2217.h"

using namespace ledcfg;

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

// The server's confirmations of 9600, 8 data bits, no parity, 1 stop bit and
// no flow control.
QByteArray Confirmations(int speed = 9600) {
  return Bytes({255, 250, 44, 101, 0, 0, (speed >> 8) & 0xFF, speed & 0xFF, 255, 240}) +
         Bytes({255, 250, 44, 102, 8, 255, 240}) + Bytes({255, 250, 44, 103, 1, 255, 240}) +
         Bytes({255, 250, 44, 104, 1, 255, 240}) + Bytes({255, 250, 44, 105, 1, 255, 240});
}

// A client whose far port is set, as after an opening.
void Settle(ComPortClient& client) {
  client.Start();
  client.Take(Bytes({255, 253, 44}) + Confirmations());
  client.TakeAnswer();
}

}  // namespace

class TestRfc2217 : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithBinaryAndTheComPortOption() {
    ComPortClient client{LineSettings{}};
    QCOMPARE(client.Start(),
             Bytes({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
  }

  void AgreedComPortSetsTheFarPort() {
    ComPortClient client{LineSettings{}};
    client.Start();
    QVERIFY(client.Take(Bytes({255, 253, 44})).isEmpty());
    QCOMPARE(client.TakeAnswer(),
             Bytes({255, 250, 44, 1, 0, 0, 0x25, 0x80, 255, 240}) +
                 Bytes({255, 250, 44, 2, 8, 255, 240}) + Bytes({255, 250, 44, 3, 1, 255, 240}) +
                 Bytes({255, 250, 44, 4, 1, 255, 240}) + Bytes({255, 250, 44, 5, 1, 255, 240}));
    QVERIFY(!client.Settled());
    // Asked again, it does not set the far port a second time.
    QVERIFY(client.Take(Bytes({255, 253, 44})).isEmpty());
    QCOMPARE(client.TakeAnswer(), QByteArray());
    // The confirmations may come in any pieces.
    const QByteArray confirmations = Confirmations();
    for (char c : confirmations) client.Take(QByteArray(1, c));
    QVERIFY(client.Settled());
    QCOMPARE(client.Refusal(), QString());
  }

  void BusBytesComeApartFromCommands_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("plain") << QByteArray("\x81\xC0\x43", 3) << QByteArray("\x81\xC0\x43", 3)
                           << QByteArray();
    QTest::newRow("a 0xFF of the bus")
        << Bytes({0x41, 255, 255, 0x42}) << Bytes({0x41, 255, 0x42}) << QByteArray();
    QTest::newRow("NOP, Go Ahead, Are You There")
        << Bytes({1, 255, 241, 2, 255, 249, 255, 246, 3}) << Bytes({1, 2, 3}) << QByteArray();
    QTest::newRow("an option we do not take")
        << Bytes({7, 255, 253, 24, 8}) << Bytes({7, 8}) << Bytes({255, 252, 24});
    QTest::newRow("the server offers to echo")
        << Bytes({255, 251, 1}) << QByteArray() << Bytes({255, 254, 1});
    QTest::newRow("asked twice, answered once")
        << Bytes({255, 253, 24, 255, 253, 24}) << QByteArray() << Bytes({255, 252, 24});
    QTest::newRow("options already agreed")
        << Bytes({255, 253, 0, 255, 251, 3}) << QByteArray() << QByteArray();
    QTest::newRow("a subnegotiation of another option, with FF FF inside")
        << Bytes({5, 255, 250, 24, 1, 255, 255, 2, 255, 240, 6}) << Bytes({5, 6}) << QByteArray();
    QTest::newRow("line and modem state notices")
        << Bytes({255, 250, 44, 106, 0x60, 255, 240, 9, 255, 250, 44, 107, 0x30, 255, 240})
        << Bytes({9}) << QByteArray();
  }
  void BusBytesComeApartFromCommands() {
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, bus);
    QFETCH(QByteArray, answer);
    ComPortClient client{LineSettings{}};
    Settle(client);
    QCOMPARE(client.Take(received), bus);
    QCOMPARE(client.TakeAnswer(), answer);
    QCOMPARE(client.Refusal(), QString());
    // Byte by byte, the same.
    ComPortClient again{LineSettings{}};
    Settle(again);
    QByteArray piecewise;
    for (char c : received) piecewise += again.Take(QByteArray(1, c));
    QCOMPARE(piecewise, bus);
  }

  // Before the far port is set, data is the server's own words (a refusal
  // before it closes), never bus bytes; after it, the bus's.
  void DataBeforeTheSettingsIsTheServersWords() {
    ComPortClient client{LineSettings{}};
    client.Start();
    QCOMPARE(
        client.Take("Port already in use\r\n" + Bytes({255, 253, 44}) + Confirmations() + "AB"),
        QByteArray("AB"));
    QCOMPARE(client.TakeSaid(), QByteArray("Port already in use\r\n"));
  }

  // A question about the speed, once the far port is set, is counted when
  // answered: the server has read what was sent before it.
  void AnsweredQuestionsAreCounted() {
    ComPortClient client{LineSettings{}};
    Settle(client);
    QCOMPARE(client.AskSpeed(), Bytes({255, 250, 44, 1, 0, 0, 0, 0, 255, 240}));
    client.AskSpeed();
    QCOMPARE(client.answers(), 0);
    client.Take(Bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240}));
    client.Take(Bytes({255, 250, 44, 101, 0, 0, 0x25}));
    QCOMPARE(client.answers(), 1);
    client.Take(Bytes({0x80, 255, 240}));
    QCOMPARE(client.answers(), 2);
    QCOMPARE(client.Refusal(), QString());
    QCOMPARE(client.Fault(), QString());
  }

  // Only an answer to a question asked confirms anything: one more than
  // asked, or one that names another speed, is a fault, and nothing after
  // it counts.
  void AnswersNobodyAskedForAreAFault_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("fault");
    const QByteArray at9600 = Bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240});
    const QByteArray at19200 = Bytes({255, 250, 44, 101, 0, 0, 0x4B, 0x00, 255, 240});
    const QString unasked = "the device server answered a question it was not asked";
    QTest::newRow("unasked") << 0 << at9600 << unasked;
    QTest::newRow("answered twice") << 1 << at9600 + at9600 << unasked;
    QTest::newRow("another speed")
        << 1 << at19200
        << "the device server answered that the far port runs at 19200 bit/s, not 9600";
  }
  void AnswersNobodyAskedForAreAFault() {
    QFETCH(int, asked);
    QFETCH(QByteArray, answers);
    QFETCH(QString, fault);
    ComPortClient client{LineSettings{}};
    Settle(client);
    for (int i = 0; i < asked; ++i) client.AskSpeed();
    client.Take(answers);
    QCOMPARE(client.Fault(), fault);
    // Asked again afterwards: still nothing counts.
    const int answered = client.answers();
    client.AskSpeed();
    client.Take(Bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240}));
    QCOMPARE(client.answers(), answered);
  }

  void BusBytesGoOutEscaped() {
    QCOMPARE(ComPortClient::Escape(Bytes({1, 255, 2, 255, 255})),
             Bytes({1, 255, 255, 2, 255, 255, 255, 255}));
    QCOMPARE(ComPortClient::PurgeReceived(), Bytes({255, 250, 44, 12, 1, 255, 240}));
    QCOMPARE(ComPortClient::PurgeToSend(), Bytes({255, 250, 44, 12, 2, 255, 240}));
  }

  void Refusals_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no COM-PORT-OPTION")
        << Bytes({255, 254, 44}) << "the device server does not set the far port's line (RFC 2217)";
    QTest::newRow("no binary") << Bytes({255, 252, 0})
                               << "the device server does not pass bytes unchanged (Telnet binary)";
    QTest::newRow("no binary from us")
        << Bytes({255, 254, 0})
        << "the device server does not pass bytes unchanged (Telnet binary)";
    QTest::newRow("another speed") << Bytes({255, 253, 44}) + Confirmations(19200)
                                   << "the device server set 19200 bit/s, not 9600";
    QTest::newRow("even parity") << Bytes({255, 253, 44, 255, 250, 44, 103, 3, 255, 240})
                                 << "the device server set parity even, not none";
    QTest::newRow("7 data bits") << Bytes({255, 253, 44, 255, 250, 44, 102, 7, 255, 240})
                                 << "the device server set 7 data bits, not 8";
    QTest::newRow("two stop bits") << Bytes({255, 253, 44, 255, 250, 44, 104, 2, 255, 240})
                                   << "the device server set 2 stop bits, not 1";
    // Codes no server should send are told by their number.
    QTest::newRow("parity code 9") << Bytes({255, 253, 44, 255, 250, 44, 103, 9, 255, 240})
                                   << "the device server set parity code 9, not none";
    QTest::newRow("parity code 6, the first without a name")
        << Bytes({255, 253, 44, 255, 250, 44, 103, 6, 255, 240})
        << "the device server set parity code 6, not none";
    QTest::newRow("stop bits code 4, the first without a name")
        << Bytes({255, 253, 44, 255, 250, 44, 104, 4, 255, 240})
        << "the device server set code 4 stop bits, not 1";
    QTest::newRow("stop bits code 200") << Bytes({255, 253, 44, 255, 250, 44, 104, 200, 255, 240})
                                        << "the device server set code 200 stop bits, not 1";
    QTest::newRow("hardware flow control")
        << Bytes({255, 253, 44, 255, 250, 44, 105, 3, 255, 240})
        << "the device server set flow control hardware, not none";
  }
  void Refusals() {
    QFETCH(QByteArray, received);
    QFETCH(QString, refusal);
    ComPortClient client{LineSettings{}};
    client.Start();
    client.Take(received);
    QCOMPARE(client.Refusal(), refusal);
    QVERIFY(!client.Settled());
  }

  // A server that never ends a subnegotiation cannot fill the memory, and
  // what follows its end is read again.
  void AnEndlessSubnegotiationIsCut() {
    ComPortClient client{LineSettings{}};
    Settle(client);
    QByteArray endless = Bytes({255, 250, 44, 101});
    endless += QByteArray(1 << 20, 'x');
    QVERIFY(client.Take(endless).isEmpty());
    QCOMPARE(client.Take(Bytes({255, 240, 0x41})), QByteArray("A"));
  }
};

QTEST_GUILESS_MAIN(TestRfc2217)
#include "tst_rfc2217.moc"
