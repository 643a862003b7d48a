// SPDX-License-Identifier: MIT
// The port by the name the operator gave: a serial device (a USB adapter,
// COM3, a simulator's link) or a serial device server's address
// (rfc2217://HOST:PORT, tcp://HOST:PORT), chosen anew at each opening.
#pragma once

#include "serial/network_port.h"
#include "serial/qt_serial_port.h"

namespace ledcfg {

class DevicePort : public SerialPort {
  Q_OBJECT

 public:
  explicit DevicePort(PortResolver resolver = SystemPortFor, QObject* parent = nullptr);

  bool SelectPort(int number) override;
  bool SelectDevice(const QString& device) override;
  bool SetStandIn(const QString& device) override;
  bool ApplySettings(QStringView settings) override;
  OpenOutcome Open() override;
  QString OpenError() const override { return active_->OpenError(); }
  QString LossReason() const override { return active_->LossReason(); }
  ServerTrouble OpenTrouble() const override { return active_->OpenTrouble(); }
  QString ServerWords() const override { return active_->ServerWords(); }
  QString DeviceName() const override { return active_->DeviceName(); }
  QString ChosenDevice() const override { return serial_.ChosenDevice(); }
  void Close() override { active_->Close(); }
  bool IsOpen() const override { return active_->IsOpen(); }
  bool ClearInput() override { return active_->ClearInput(); }
  bool Write(const QByteArray& bytes) override { return active_->Write(bytes); }
  bool DiscardOutput() override { return active_->DiscardOutput(); }
  qint64 BytesToSend() const override { return active_->BytesToSend(); }
  std::optional<int> BytesWaiting() const override { return active_->BytesWaiting(); }
  std::optional<QByteArray> Read(int count) override { return active_->Read(count); }
  void TakeInReceived() override { active_->TakeInReceived(); }
  bool WaitForSent(int timeout_ms) override { return active_->WaitForSent(timeout_ms); }
  bool StillOpen() override { return active_->StillOpen(); }
  bool TellsWhatWasTaken() const override { return active_->TellsWhatWasTaken(); }

 private:
  // The choice of port (number or device) is kept by the serial one.
  QtSerialPort serial_;
  NetworkPort network_{this};
  SerialPort* active_ = &serial_;
};

}  // namespace ledcfg
