#include "serial/qt_serial_port.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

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
  return true;
}

bool QtSerialPort::ApplySettings(QStringView settings) {
  const std::optional<LineSettings> parsed = ParseLineSettings(settings);
  if (!parsed) return false;
  settings_ = *parsed;
  return true;
}

OpenOutcome QtSerialPort::Open() {
  if (port_.isOpen()) return OpenOutcome::kRefused;
  device_ = resolver_(number_);
  if (device_.isEmpty()) return OpenOutcome::kRefused;
  port_.setPortName(device_);
  port_.setBaudRate(settings_.speed);
  port_.setParity(ToQt(settings_.parity));
  port_.setDataBits(QSerialPort::DataBits(settings_.data_bits));
  port_.setStopBits(ToQt(settings_.stop_bits));
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // A flood on the line stays in the driver, which drops what it cannot hold;
  // the reply check needs only the first bytes.
  port_.setReadBufferSize(kReceiveBufferSize);
  if (!port_.open(QIODevice::ReadWrite)) {
#ifndef Q_OS_WIN
    // On Windows a port held by another program is also "access denied". Here
    // a port another program has locked is a PermissionError too, so only a
    // device this user may not read and write is one he has no right to.
    if (port_.error() == QSerialPort::PermissionError &&
        access(QFile::encodeName(device_).constData(), R_OK | W_OK) != 0) {
      return OpenOutcome::kNoPermission;
    }
#endif
    return OpenOutcome::kRefused;
  }
  port_.clearError();
  return OpenOutcome::kOpened;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

bool QtSerialPort::SetSendThreshold(int level) {
  send_threshold_ = level;
  return true;
}

bool QtSerialPort::SetReceiveThreshold(int level) {
  receive_threshold_ = level;
  return true;
}

bool QtSerialPort::ClearInput() {
  if (!port_.isOpen() || !port_.clear(QSerialPort::Input)) return false;
  // A full buffer had stopped the reading from the line; a read of the now
  // empty buffer starts it again, or no reply would ever come in.
  char none;
  port_.read(&none, 1);
  return true;
}

bool QtSerialPort::Write(const QByteArray& bytes) {
  return port_.isOpen() && port_.write(bytes) == bytes.size();
}

qint64 QtSerialPort::BytesToSend() const {
  if (!port_.isOpen()) return 0;
  qint64 pending = port_.bytesToWrite();
#ifdef Q_OS_UNIX
  // And what the driver holds: a UART's buffer is seconds of line time.
  int queued = 0;
  if (ioctl(int(port_.handle()), TIOCOUTQ, &queued) == 0 && queued > 0) pending += queued;
#endif
  return pending;
}

std::optional<int> QtSerialPort::BytesWaiting() const {
  if (!port_.isOpen()) return std::nullopt;
  return int(qMin<qint64>(port_.bytesAvailable(), std::numeric_limits<int>::max()));
}

std::optional<QByteArray> QtSerialPort::Read(int count) {
  if (!port_.isOpen()) return std::nullopt;
  return port_.read(count);
}

void QtSerialPort::TakeInReceived() {
  if (port_.isOpen()) port_.waitForReadyRead(0);
}

bool QtSerialPort::WaitForSent(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (port_.isOpen() && port_.bytesToWrite() > 0 && !deadline.hasExpired()) {
    port_.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
  }
  // Then the driver's own buffer, so that the last byte is on the line.
  while (port_.isOpen() && BytesToSend() > 0 && !deadline.hasExpired()) QThread::msleep(5);
  return port_.isOpen() && BytesToSend() == 0;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
      break;
    default:
      return;
  }
  if (!port_.isOpen()) return;
  // Left open, a vanished device keeps raising the same error without end.
  port_.close();
  emit Failed();
}

}  // namespace ledcfg
