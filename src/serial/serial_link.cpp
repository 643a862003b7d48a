#include "serial/serial_link.h"

#include "serial/line_settings.h"

namespace ledcfg {

QString OpenFailedText() { return QStringLiteral("串口被占用或此串口不存在！请更改串口！"); }
QString PortNotOpenText() { return QStringLiteral("串口未打开！请先选择可用的串口！"); }
QString PortLostText() { return QStringLiteral("串口已断开！请检查连接后重新选择串口！"); }
QString ErrorTitle() { return QStringLiteral("错误提示"); }

SerialLink::SerialLink(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
  connect(&port_, &SerialPort::Failed, this, &SerialLink::OnPortFailed);
}

void SerialLink::OpenPort(int number) {
  if (port_.IsOpen()) port_.Close();
  ChoosePort(number);
  OpenChosenPort();
}

void SerialLink::ChoosePort(int number) {
  port_.SelectPort(number);
  port_.ApplySettings(kLineSettings);
}

void SerialLink::OpenChosenPort() {
  if (port_.IsOpen()) return;
  if (!port_.Open()) {
    SetLamp(Lamp::kBlack);
    emit OpenFailed();
    return;
  }
  SetLamp(Lamp::kRed);
}

void SerialLink::ResetStep() {
  port_.SetSendThreshold(0);
  port_.SetReceiveThreshold(0);
  port_.ClearInput();
  port_.ClearOutput();
}

bool SerialLink::WriteStep(const QByteArray& frame) { return port_.Write(frame); }

bool SerialLink::WaitUntilSent(int timeout_ms) { return port_.WaitForSent(timeout_ms); }

int SerialLink::BytesWaiting() const { return port_.BytesWaiting().value_or(0); }

QByteArray SerialLink::ReadAvailable() {
  const std::optional<int> waiting = port_.BytesWaiting();
  if (!waiting || *waiting == 0) return {};
  return port_.Read(*waiting).value_or(QByteArray());
}

bool SerialLink::IsOpen() const { return port_.IsOpen(); }

void SerialLink::Release() { port_.Close(); }

void SerialLink::SetLamp(Lamp lamp) {
  lamp_ = lamp;
  emit LampChanged(lamp);
}

void SerialLink::OnPortFailed() {
  SetLamp(Lamp::kBlack);
  emit ConnectionLost();
}

}  // namespace ledcfg
