// SPDX-License-Identifier: MIT
#include "serial/network_port.h"

#include <QDeadlineTimer>
#include <variant>

namespace ledcfg {
namespace {

constexpr QLatin1StringView kTelnetScheme("rfc2217://");
constexpr QLatin1StringView kRawScheme("tcp://");

}  // namespace

bool IsNetworkAddress(const QString& name) {
  return name.startsWith(kTelnetScheme, Qt::CaseInsensitive) ||
         name.startsWith(kRawScheme, Qt::CaseInsensitive);
}

namespace {

// The address, or what is wrong with it: one reading for both questions.
std::variant<NetworkAddress, QString> ReadAddress(const QString& name) {
  if (!IsNetworkAddress(name)) return QStringLiteral("not a device server's address");
  NetworkAddress address;
  address.telnet = name.startsWith(kTelnetScheme, Qt::CaseInsensitive);
  const QLatin1StringView scheme = address.telnet ? kTelnetScheme : kRawScheme;
  const QString rest = name.mid(scheme.size());
  const qsizetype colon = rest.lastIndexOf(u':');
  address.host = colon < 0 ? rest : rest.left(colon);
  if (address.host.startsWith(u'[') && address.host.endsWith(u']')) {
    address.host = address.host.mid(1, address.host.size() - 2);
  }
  const QString usage = QStringLiteral("give %1HOST:PORT").arg(scheme);
  if (colon < 0) return QStringLiteral("no TCP port in %1: %2").arg(name, usage);
  if (address.host.isEmpty()) return QStringLiteral("no host in %1: %2").arg(name, usage);
  if (address.host.contains(u'/') || address.host.contains(u' ')) {
    return QStringLiteral("\"%1\" is not a host name: %2").arg(address.host, usage);
  }
  bool number = false;
  const uint port = rest.mid(colon + 1).toUInt(&number);
  if (!number || port < 1 || port > 65535) {
    return QStringLiteral("the TCP port in %1 is not a number from 1 to 65535").arg(name);
  }
  address.port = quint16(port);
  return address;
}

}  // namespace

QString NetworkAddressProblem(const QString& name) {
  const auto read = ReadAddress(name);
  return std::holds_alternative<QString>(read) ? std::get<QString>(read) : QString();
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& name) {
  const auto read = ReadAddress(name);
  if (const auto* address = std::get_if<NetworkAddress>(&read)) return *address;
  return std::nullopt;
}

NetworkPort::NetworkPort(QObject* parent) : SerialPort(parent) {}

NetworkPort::~NetworkPort() { Close(); }

bool NetworkPort::SelectPort(int) { return !IsOpen(); }

bool NetworkPort::SelectDevice(const QString& device) {
  if (IsOpen()) return false;
  address_ = device;
  return true;
}

bool NetworkPort::ApplySettings(QStringView settings) {
  const std::optional<LineSettings> parsed = ParseLineSettings(settings);
  if (!parsed) return false;
  settings_ = *parsed;
  return true;
}

OpenOutcome NetworkPort::Open() {
  if (IsOpen()) return OpenOutcome::kRefused;
  open_error_.clear();
  received_.clear();
  to_send_.clear();
  const std::optional<NetworkAddress> address = ParseNetworkAddress(address_);
  if (!address) {
    open_error_ = NetworkAddressProblem(address_);
    return OpenOutcome::kRefused;
  }
  const OpenOutcome connected = Connect(*address);
  if (connected != OpenOutcome::kOpened) return connected;
  telnet_.reset();
  if (address->telnet) {
    telnet_.emplace(settings_);
    const OpenOutcome set = SetFarPort();
    if (set != OpenOutcome::kOpened) {
      Close();
      return set;
    }
  }
  CountOpening();
  readable_ = std::make_unique<QSocketNotifier>(socket_.handle(), QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, [this] {
    if (TakeIn()) return;
    // Closed from the event loop: not while the notifier is calling.
    readable_->setEnabled(false);
    LoseLater();
  });
  writable_ = std::make_unique<QSocketNotifier>(socket_.handle(), QSocketNotifier::Write);
  // What the setting of the far port left unsent goes out once it can.
  writable_->setEnabled(!to_send_.isEmpty());
  connect(writable_.get(), &QSocketNotifier::activated, this, [this] { Flush(); });
  return OpenOutcome::kOpened;
}

OpenOutcome NetworkPort::Connect(const NetworkAddress& address) {
  QString error;
  if (!socket_.StartConnect(address.host, address.port, &error)) {
    open_error_ = error;
    return OpenOutcome::kMissing;
  }
  const std::optional<bool> connected = socket_.Connected(kServerAnswerMs, &error);
  if (connected && *connected) return OpenOutcome::kOpened;
  if (!connected) {
    socket_.Close();
    error = QStringLiteral("no answer within %1 s").arg(kServerAnswerMs / 1000);
  }
  open_error_ = error;
  return OpenOutcome::kMissing;
}

OpenOutcome NetworkPort::SetFarPort() {
  Send(telnet_->Start());
  QDeadlineTimer deadline(kServerAnswerMs);
  while (!telnet_->Settled() && telnet_->Refusal().isEmpty()) {
    if (deadline.hasExpired() || !socket_.WaitReadable(int(deadline.remainingTime()))) {
      if (!deadline.hasExpired()) continue;
      open_error_ =
          QStringLiteral("the device server did not confirm the line settings within %1 s")
              .arg(kServerAnswerMs / 1000);
      return OpenOutcome::kRefused;
    }
    if (!TakeIn()) {
      open_error_ = QStringLiteral("the device server closed the connection");
      return OpenOutcome::kMissing;
    }
    // A bus that floods while the far port is being set would otherwise stop
    // the reading of the server's answers: what it said before is dropped.
    if (received_.size() >= kReceiveBufferSize) received_.clear();
  }
  if (!telnet_->Refusal().isEmpty()) {
    open_error_ = telnet_->Refusal();
    return OpenOutcome::kRefused;
  }
  return OpenOutcome::kOpened;
}

bool NetworkPort::TakeIn() {
  // A full buffer is left with the server: the connection holds it back.
  if (received_.size() >= kReceiveBufferSize) {
    if (readable_) readable_->setEnabled(false);
    return true;
  }
  // Never more than the buffer keeps: the rest stays with the connection.
  const std::optional<QByteArray> bytes = socket_.Receive(kReceiveBufferSize - received_.size());
  if (!bytes) return false;
  if (bytes->isEmpty()) return true;
  const qsizetype before = received_.size();
  if (telnet_) {
    received_ += telnet_->Take(*bytes);
    const QByteArray answer = telnet_->TakeAnswer();
    if (!answer.isEmpty()) Send(answer);
  } else {
    received_ += *bytes;
  }
  if (received_.size() > before && readable_) emit Received();
  return true;
}

bool NetworkPort::Send(const QByteArray& bytes) {
  to_send_ += bytes;
  return Flush();
}

bool NetworkPort::Flush() {
  if (to_send_.isEmpty()) {
    if (writable_) writable_->setEnabled(false);
    return true;
  }
  const qint64 sent = socket_.Send(to_send_);
  if (sent < 0) {
    // Closed from the event loop: this may be a notifier calling.
    if (writable_) writable_->setEnabled(false);
    LoseLater();
    return false;
  }
  to_send_.remove(0, sent);
  started_ = !to_send_.isEmpty() && (started_ || sent > 0);
  if (writable_) writable_->setEnabled(!to_send_.isEmpty());
  return true;
}

void NetworkPort::Close() {
  readable_.reset();
  writable_.reset();
  socket_.Close();
  to_send_.clear();
  started_ = false;
}

bool NetworkPort::SetSendThreshold(int) { return true; }

bool NetworkPort::SetReceiveThreshold(int) { return true; }

bool NetworkPort::ClearInput() {
  if (!IsOpen()) return false;
  if (!TakeIn()) {
    LoseLater();
    return false;
  }
  received_.clear();
  if (readable_) readable_->setEnabled(true);
  if (telnet_) Send(ComPortClient::PurgeReceived());
  return true;
}

bool NetworkPort::Write(const QByteArray& bytes) {
  // A connection that has broken takes nothing: the frame is not sent.
  return IsOpen() && Send(telnet_ ? ComPortClient::Escape(bytes) : bytes);
}

bool NetworkPort::DiscardOutput() {
  if (!IsOpen()) return false;
  // Cut in the middle, the rest would read as the start of a Telnet command.
  if (!started_) to_send_.clear();
  if (telnet_) Send(ComPortClient::PurgeToSend());
  return true;
}

std::optional<int> NetworkPort::BytesWaiting() const {
  if (!IsOpen()) return std::nullopt;
  return int(received_.size());
}

std::optional<QByteArray> NetworkPort::Read(int count) {
  if (!IsOpen()) return std::nullopt;
  const QByteArray bytes = received_.left(count);
  received_.remove(0, bytes.size());
  if (readable_) readable_->setEnabled(true);
  return bytes;
}

void NetworkPort::TakeInReceived() {
  if (IsOpen() && !TakeIn()) LoseLater();
}

bool NetworkPort::WaitForSent(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (IsOpen() && !to_send_.isEmpty() && !deadline.hasExpired()) {
    socket_.WaitWritable(int(qMax<qint64>(1, deadline.remainingTime())));
    Flush();
  }
  return IsOpen() && to_send_.isEmpty();
}

void ServerProbe::Stop() { socket_.Close(); }

bool ServerProbe::Answers(const QString& address) {
  const std::optional<NetworkAddress> parsed = ParseNetworkAddress(address);
  if (!parsed) return false;
  QString error;
  if (!socket_.IsOpen() || trying_.hasExpired(kServerAnswerMs)) {
    socket_.StartConnect(parsed->host, parsed->port, &error);
    trying_.start();
    return false;
  }
  const std::optional<bool> connected = socket_.Connected(0, &error);
  if (!connected) return false;
  socket_.Close();
  return *connected;
}

}  // namespace ledcfg
