// SPDX-License-Identifier: MIT
#include "serial/qt_serial_port.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <limits>

#include "serial/lock_file.h"
#include "serial/serial_port_system.h"

namespace ledcfg {
namespace {

QSerialPort::Parity ToQt(LineSettings::Parity parity) {
  switch (parity) {
    case LineSettings::Parity::kNone:
      return QSerialPort::NoParity;
    case LineSettings::Parity::kEven:
      return QSerialPort::EvenParity;
    case LineSettings::Parity::kOdd:
      return QSerialPort::OddParity;
    case LineSettings::Parity::kMark:
      return QSerialPort::MarkParity;
    case LineSettings::Parity::kSpace:
      break;
  }
  return QSerialPort::SpaceParity;
}

QSerialPort::StopBits ToQt(LineSettings::StopBits stop_bits) {
  switch (stop_bits) {
    case LineSettings::StopBits::kOne:
      return QSerialPort::OneStop;
    case LineSettings::StopBits::kOneAndHalf:
      return QSerialPort::OneAndHalfStop;
    case LineSettings::StopBits::kTwo:
      break;
  }
  return QSerialPort::TwoStop;
}

}  // namespace

QtSerialPort::QtSerialPort(PortResolver resolver, QObject* parent)
    : SerialPort(parent), resolver_(std::move(resolver)) {
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
  connect(&port_, &QSerialPort::readyRead, this, &SerialPort::Received);
}

bool QtSerialPort::SelectPort(int number) {
  if (port_.isOpen()) return false;
  number_ = number;
  chosen_device_.clear();
  return true;
}

bool QtSerialPort::SelectDevice(const QString& device) {
  if (port_.isOpen()) return false;
  chosen_device_ = device;
  return true;
}

bool QtSerialPort::SetStandIn(const QString& device) {
  if (port_.isOpen()) return false;
  stand_in_ = device;
  return true;
}

QString QtSerialPort::ChosenDevice() const {
  if (!chosen_device_.isEmpty()) return chosen_device_;
  return number_ == 1 && !stand_in_.isEmpty() ? stand_in_ : resolver_(number_);
}

bool QtSerialPort::ApplySettings(QStringView settings) {
  const std::optional<LineSettings> parsed = ParseLineSettings(settings);
  if (!parsed) return false;
  settings_ = *parsed;
  return true;
}

OpenOutcome QtSerialPort::Open() {
  if (port_.isOpen()) return OpenOutcome::kRefused;
  device_ = ChosenDevice();
  open_error_.clear();
  // Not tried at all: an opening makes a lock file first, and another
  // program asking for the same missing name at that moment would read it
  // as held.
  if (device_.isEmpty() || !system::DeviceExists(device_)) return OpenOutcome::kMissing;
  // Locked, and opened, under the device a link stands for, as other serial
  // programs lock it: a lock named after the link would not keep them away.
  const QFileInfo chosen(device_);
  const QString opened = chosen.isSymLink() ? chosen.canonicalFilePath() : device_;
  // The service reads the lock file it finds under the port's name, and a
  // FIFO or a link to a device put there would hold it for ever.
  if (const std::optional<QString> problem = ForeignLockProblem(opened)) {
    open_error_ = *problem;
    return OpenOutcome::kRefused;
  }
  port_.setPortName(opened);
  port_.setBaudRate(settings_.speed);
  port_.setParity(ToQt(settings_.parity));
  port_.setDataBits(QSerialPort::DataBits(settings_.data_bits));
  port_.setStopBits(ToQt(settings_.stop_bits));
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // A flood on the line stays in the driver, which drops what it cannot hold;
  // the reply check needs only the first bytes.
  port_.setReadBufferSize(kReceiveBufferSize);
  if (!port_.open(QIODevice::ReadWrite)) {
    open_error_ = port_.errorString();
    // A lock left by a program that ended, which this user may not remove,
    // holds the port until its owner does.
    const QString lock = LockFilePathFor(opened);
    if (port_.error() == QSerialPort::PermissionError && !lock.isEmpty() &&
        ReadLockFile(lock).state == LockFile::State::kLock) {
      open_error_ += QStringLiteral(
                         " (the lock file %1 is there and may be stale: its owner or "
                         "an administrator can remove it)")
                         .arg(lock);
    }
    return system::RefusalOf(port_.error(), device_);
  }
  port_.clearError();
  CountOpening();
  for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>()) {
    if (notifier->type() == QSocketNotifier::Read) notifier->installEventFilter(this);
  }
  return OpenOutcome::kOpened;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

bool QtSerialPort::ClearInput() {
  if (!IsOpen() || Gone() || !port_.clear(QSerialPort::Input)) return false;
  // A full buffer had stopped the reading from the line; a read of the now
  // empty buffer starts it again, or no reply would ever come in.
  char none[1];
  port_.read(none, sizeof none);
  return true;
}

bool QtSerialPort::Write(const QByteArray& bytes) {
  return IsOpen() && !Gone() && port_.write(bytes) == bytes.size();
}

bool QtSerialPort::DiscardOutput() { return IsOpen() && port_.clear(QSerialPort::Output); }

qint64 QtSerialPort::BytesToSend() const {
  if (!IsOpen()) return 0;
  const std::optional<qint64> queued = system::DriverQueue(port_);
  if (!queued) {
    // Said from the event loop: this is asked in the middle of other work.
    const_cast<QtSerialPort*>(this)->LoseLater();
    return 0;
  }
  return port_.bytesToWrite() + *queued;
}

std::optional<int> QtSerialPort::BytesWaiting() const {
  if (!IsOpen()) return std::nullopt;
  return int(qMin<qint64>(port_.bytesAvailable(), std::numeric_limits<int>::max()));
}

std::optional<QByteArray> QtSerialPort::Read(int count) {
  if (!IsOpen()) return std::nullopt;
  return port_.read(count);
}

void QtSerialPort::TakeInReceived() {
  if (IsOpen() && !Gone()) port_.waitForReadyRead(0);
}

bool QtSerialPort::WaitForSent(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (IsOpen() && !Gone() && port_.bytesToWrite() > 0 && !deadline.hasExpired()) {
    port_.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
  }
  // Then the driver's own buffer, so that the last byte is on the line.
  while (IsOpen() && !Gone() && BytesToSend() > 0 && !deadline.hasExpired()) QThread::msleep(5);
  return IsOpen() && !Gone() && BytesToSend() == 0;
}

bool QtSerialPort::Gone() const {
  if (!system::HungUp(port_)) return false;
  const_cast<QtSerialPort*>(this)->LoseLater();
  return true;
}

bool QtSerialPort::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::SockAct || !port_.isOpen() || !system::HungUp(port_)) {
    return false;
  }
  // The notifier would wake the program again at once, and for ever: it
  // sleeps until the port is closed from the event loop.
  if (auto* notifier = qobject_cast<QSocketNotifier*>(watched)) notifier->setEnabled(false);
  LoseLater();
  return true;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  if (!system::MeansLost(error) || !port_.isOpen()) return;
  Lose();
}

}  // namespace ledcfg
