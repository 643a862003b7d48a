#include "serial/serial_link.h"

#include "protocol/messages.h"
#include "serial/line_settings.h"

namespace ledcfg {
namespace {

// How often the line is looked at while a frame goes out; never while idle.
constexpr int kSendingWatchMs = 50;

// A frame's line time with room for a slow driver and a busy machine.
int FinishTimeoutMs(qint64 bytes) { return int(LineTimeMs(bytes) * 5 / 4 + 1000); }

}  // namespace

SerialLink::SerialLink(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
  connect(&port_, &SerialPort::Failed, this, &SerialLink::OnPortFailed);
  connect(&port_, &SerialPort::Received, this, &SerialLink::BytesArrived);
  sending_watch_.setInterval(kSendingWatchMs);
  connect(&sending_watch_, &QTimer::timeout, this, &SerialLink::WatchSending);
}

void SerialLink::OpenPort(int number) {
  if (port_.IsOpen()) {
    FinishSending();
    port_.Close();
  }
  ChoosePort(number);
  OpenChosenPort();
}

void SerialLink::ChoosePort(int number) {
  port_.SelectPort(number);
  port_.ApplySettings(kLineSettings);
}

void SerialLink::OpenDevice(const QString& device) {
  if (port_.IsOpen()) {
    FinishSending();
    port_.Close();
  }
  port_.SelectDevice(device);
  port_.ApplySettings(kLineSettings);
  OpenChosenPort();
}

void SerialLink::OpenChosenPort() {
  if (port_.IsOpen()) return;
  const OpenOutcome outcome = port_.Open();
  last_outcome_ = outcome;
  if (outcome != OpenOutcome::kOpened) {
    SetLamp(Lamp::kBlack);
    emit OpenFailed(Text(outcome == OpenOutcome::kNoPermission ? Message::kNoPermission
                                                               : Message::kOpenFailed));
    return;
  }
  SetLamp(Lamp::kRed);
}

void SerialLink::ResetStep() {
  port_.SetSendThreshold(0);
  port_.SetReceiveThreshold(0);
  port_.ClearInput();
}

bool SerialLink::WriteStep(const QByteArray& frame) {
  if (!port_.Write(frame)) return false;
  if (!sending_watch_.isActive()) {
    sending_watch_.start();
    emit SendingChanged(true);
  }
  return true;
}

bool SerialLink::WaitUntilSent(int timeout_ms) { return port_.WaitForSent(timeout_ms); }

qint64 SerialLink::BytesToSend() const { return port_.BytesToSend(); }

int SerialLink::BytesWaiting() {
  port_.TakeInReceived();
  return port_.BytesWaiting().value_or(0);
}

QByteArray SerialLink::ReadAvailable() {
  const std::optional<int> waiting = port_.BytesWaiting();
  if (!waiting || *waiting == 0) return {};
  return port_.Read(*waiting).value_or(QByteArray());
}

QByteArray SerialLink::ReadReceived() {
  port_.TakeInReceived();
  return ReadAvailable();
}

bool SerialLink::IsOpen() const { return port_.IsOpen(); }

QString SerialLink::DeviceName() const { return port_.DeviceName(); }

void SerialLink::Release() {
  FinishSending();
  port_.Close();
  WatchSending();
}

void SerialLink::SetLamp(Lamp lamp) {
  lamp_ = lamp;
  emit LampChanged(lamp);
}

void SerialLink::OnPortFailed() {
  SetLamp(Lamp::kBlack);
  WatchSending();
  emit ConnectionLost();
}

void SerialLink::FinishSending() {
  const qint64 pending = port_.BytesToSend();
  if (pending == 0) return;
  emit FinishingChanged(true);
  port_.WaitForSent(FinishTimeoutMs(pending));
  emit FinishingChanged(false);
}

void SerialLink::WatchSending() {
  if (!sending_watch_.isActive() || port_.BytesToSend() > 0) return;
  sending_watch_.stop();
  emit SendingChanged(false);
}

}  // namespace ledcfg
