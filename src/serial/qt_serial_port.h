// SPDX-License-Identifier: MIT
// The serial-port service on Qt's QSerialPort, raw bytes both ways and no flow
// control of any kind, so XON/XOFF bytes pass like any other.
#pragma once

#include <QSerialPort>

#include "serial/line_settings.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"

namespace ledcfg {

class QtSerialPort : public SerialPort {
  Q_OBJECT

 public:
  explicit QtSerialPort(PortResolver resolver = SystemPortFor, QObject* parent = nullptr);

  bool SelectPort(int number) override;
  bool SelectDevice(const QString& device) override;
  bool SetStandIn(const QString& device) override;
  bool ApplySettings(QStringView settings) override;
  OpenOutcome Open() override;
  QString OpenError() const override { return open_error_; }
  QString DeviceName() const override { return device_; }
  QString ChosenDevice() const override;
  void Close() override;
  bool IsOpen() const override;
  bool ClearInput() override;
  bool Write(const QByteArray& bytes) override;
  bool DiscardOutput() override;
  qint64 BytesToSend() const override;
  std::optional<int> BytesWaiting() const override;
  std::optional<QByteArray> Read(int count) override;
  void TakeInReceived() override;
  bool WaitForSent(int timeout_ms) override;

 protected:
  // Sees the read notifier's wake-ups first, for a device that hung up.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnError(QSerialPort::SerialPortError error);
  // Whether it did: a hung-up device is lost now.
  bool Gone() const;

  PortResolver resolver_;
  // A child of the service, where what it was asked to set on the line can
  // be read back: a pseudo-terminal keeps no parity or data bits of its own.
  QSerialPort port_{this};
  int number_ = 0;
  QString chosen_device_;  // set by SelectDevice
  QString stand_in_;       // for port 1, set by SetStandIn
  QString device_;
  QString open_error_;
  LineSettings settings_;
};

}  // namespace ledcfg
