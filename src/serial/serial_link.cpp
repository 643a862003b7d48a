// SPDX-License-Identifier: MIT
#include "serial/serial_link.h"

#include <QDeadlineTimer>
#include <QThread>

#include "protocol/messages.h"
#include "serial/line_settings.h"

namespace ledcfg {
namespace {

// How often the line is looked at while a frame goes out; never while idle.
constexpr int kSendingWatchMs = 50;

// A frame's line time with room for a slow driver and a busy machine.
int FinishTimeoutMs(qint64 line_ms) { return int(line_ms * 5 / 4 + 1000); }

}  // namespace

SerialLink::SerialLink(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
  connect(&port_, &SerialPort::Failed, this, &SerialLink::OnPortFailed);
  connect(&port_, &SerialPort::Received, this, &SerialLink::BytesArrived);
  sending_watch_.setInterval(kSendingWatchMs);
  connect(&sending_watch_, &QTimer::timeout, this, &SerialLink::WatchSending);
  clock_.start();
}

void SerialLink::OpenPort(int number) {
  LetGo();
  ChoosePort(number);
  OpenChosenPort();
}

void SerialLink::OpenPortFor(const QString& device) {
  LetGo();
  port_.SetStandIn(device);
  ChoosePort(1);
  OpenChosenPort();
}

void SerialLink::LetGo() {
  if (!port_.IsOpen()) return;
  FinishSending();
  port_.Close();
}

void SerialLink::ChoosePort(int number) {
  port_.SelectPort(number);
  port_.ApplySettings(LineSettingsText());
}

void SerialLink::OpenDevice(const QString& device) {
  if (port_.IsOpen()) {
    FinishSending();
    port_.Close();
  }
  port_.SelectDevice(device);
  port_.ApplySettings(LineSettingsText());
  Open(false);
}

QString SerialLink::OpenFailureText() const {
  return Text(last_outcome_ == OpenOutcome::kNoPermission ? Message::kNoPermission
                                                          : Message::kOpenFailed);
}

void SerialLink::OpenChosenPort() { Open(true); }

void SerialLink::Open(bool tell_failure) {
  if (port_.IsOpen()) return;
  const OpenOutcome outcome = port_.Open();
  last_outcome_ = outcome;
  if (outcome != OpenOutcome::kOpened) {
    SetLamp(Lamp::kBlack);
    // Abandoned, the program is ending: nobody is left to be told.
    if (tell_failure && outcome != OpenOutcome::kAbandoned) emit OpenFailed(OpenFailureText());
    return;
  }
  line_free_at_ms_ = 0;
  SetLamp(Lamp::kRed);
}

void SerialLink::ResetStep() {
  // The service raises no notice by level, so the thresholds that the
  // serial control set to 0 here have nothing to do.
  port_.ClearInput();
}

bool SerialLink::WriteStep(const QByteArray& frame) {
  if (!port_.Write(frame)) return false;
  // Frames written one after another go out one after another.
  line_free_at_ms_ =
      qMax(line_free_at_ms_, clock_.elapsed()) + LineTimeMs(frame.size(), bytes_per_second_);
  if (!sending_watch_.isActive()) {
    queued_ = port_.BytesToSend();
    progress_at_ms_ = clock_.elapsed();
    sending_watch_.start();
    emit SendingChanged(true);
  }
  return true;
}

qint64 SerialLink::LineBusyMs() const {
  if (!port_.IsOpen()) return 0;
  return qMax<qint64>(0, line_free_at_ms_ - clock_.elapsed());
}

qint64 SerialLink::QueuedBytes() const { return port_.BytesToSend(); }

bool SerialLink::AllSent() const { return LineBusyMs() == 0 && port_.BytesToSend() == 0; }

bool SerialLink::WaitUntilSent(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  if (!port_.WaitForSent(timeout_ms)) return false;
  const qint64 busy = LineBusyMs();
  if (busy > deadline.remainingTime()) {
    QThread::msleep(ulong(deadline.remainingTime()));
    return false;
  }
  if (busy > 0) QThread::msleep(ulong(busy));
  return AllSent();
}

qint64 SerialLink::BytesToSend() const {
  return qMax(port_.BytesToSend(), (LineBusyMs() * bytes_per_second_ + 999) / 1000);
}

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

void SerialLink::ReleaseNow() {
  port_.DiscardOutput();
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
  if (AllSent()) return;
  emit FinishingChanged(true);
  // Closed after it whether or not all went out: the wait is bounded.
  static_cast<void>(WaitUntilSent(
      FinishTimeoutMs(qMax(LineBusyMs(), LineTimeMs(port_.BytesToSend(), bytes_per_second_)))));
  emit FinishingChanged(false);
}

void SerialLink::WatchSending() {
  if (!sending_watch_.isActive()) return;
  if (!AllSent()) {
    const qint64 queued = port_.BytesToSend();
    if (queued < queued_ || LineBusyMs() > 0) progress_at_ms_ = clock_.elapsed();
    queued_ = queued;
    if (!stall_is_loss_ || clock_.elapsed() - progress_at_ms_ < stall_ms_) return;
    // Nothing more will leave: what is held is dropped with the port.
    port_.DiscardOutput();
    port_.Close();
    OnPortFailed();
    return;
  }
  sending_watch_.stop();
  emit SendingChanged(false);
}

}  // namespace ledcfg
