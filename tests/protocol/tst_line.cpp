// SPDX-License-Identifier: MIT
// The line the devices speak, pinned: a change of it in its one place must
// fail here, not pass silently while every device stays at 9600,n,8,1.
#include <QTest>

#include "protocol/line.h"

using namespace ledcfg;

class TestLine : public QObject {
  Q_OBJECT

 private slots:
  void TheDevicesLine() {
    QCOMPARE(kDeviceLine.speed, 9600);
    QCOMPARE(kDeviceLine.parity, 'n');
    QCOMPARE(kDeviceLine.data_bits, 8);
    QCOMPARE(kDeviceLine.stop_bits, 1);
  }

  // What follows from it: the settings text, ten bits a byte, a byte's time.
  void WhatFollows() {
    QCOMPARE(LineSettingsText(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(LineSpeedText(), QStringLiteral("9600 bit/s"));
    QCOMPARE(LineFrameText(), QStringLiteral("8N1"));
    QCOMPARE(kBitsPerByte, 10);
    QCOMPARE(kLineBytesPerSecond, 960);
    QCOMPARE(LineTimeMs(960), qint64(1000));
    QCOMPARE(LineTimeMs(7), qint64(8));
    QCOMPARE(WithLine(QStringLiteral("at {line}: {speed} {frame}")),
             QStringLiteral("at 9600,n,8,1: 9600 bit/s 8N1"));
  }
};

QTEST_GUILESS_MAIN(TestLine)
#include "tst_line.moc"
