// SPDX-License-Identifier: MIT
#include "serial/network_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <variant>

#include "serial/end_requests.h"

namespace ledcfg {
namespace {

// How often an opening looks up from its waiting: a window repaints, a
// request to end is heard, well within half a second.
constexpr int kAttentionMs = 50;
// A raw server's greeting (a banner, old bus bytes) has ended once it has
// been quiet this long; a bus that never falls quiet is taken as it is
// after the longer time.
constexpr int kQuietMs = 100;
constexpr int kLongestGreetingMs = 1000;
// A server that spoke and closed (its port held by a connection that is
// just ending) is asked again after a moment, for the first second of the
// opening's time: one held by another user's program stays held.
constexpr int kAskAgainMs = 200;
constexpr int kAskAgainForMs = 1000;
// Of a server's words, as much as a message can hold.
constexpr qsizetype kLongestWords = 200;

const ServerScheme* SchemeOf(const QString& name) {
  for (const ServerScheme& scheme : kServerSchemes) {
    if (name.startsWith(scheme.prefix, Qt::CaseInsensitive)) return &scheme;
  }
  return nullptr;
}

// The address, or what is wrong with it: one reading for both questions.
std::variant<NetworkAddress, QString> ReadAddress(const QString& name) {
  NetworkAddress address;
  address.scheme = SchemeOf(name);
  if (!address.scheme) return QStringLiteral("not a device server's address");
  const QLatin1StringView scheme = address.scheme->prefix;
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

// What a server said, as one line of a message: its text without control
// characters, cut to what a message holds.
QString WordsOf(const QByteArray& said) {
  QString words;
  for (const QChar c : QString::fromUtf8(said)) words += c.isPrint() ? c : QChar(u' ');
  words = words.simplified();
  if (words.size() > kLongestWords) words = words.left(kLongestWords) + QStringLiteral("…");
  return words;
}

}  // namespace

bool IsNetworkAddress(const QString& name) { return SchemeOf(name) != nullptr; }

QString NetworkAddressProblem(const QString& name) {
  const auto read = ReadAddress(name);
  return std::holds_alternative<QString>(read) ? std::get<QString>(read) : QString();
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& name) {
  const auto read = ReadAddress(name);
  if (const auto* address = std::get_if<NetworkAddress>(&read)) return *address;
  return std::nullopt;
}

struct HostLookup::State {
  std::atomic<bool> done{false};
  Result result;
};

void HostLookup::Start(const QString& host, quint16 port) {
  state_ = std::make_shared<State>();
  Result numeric = LookUpHost(host, port, true);
  if (std::holds_alternative<QList<SocketAddress>>(numeric)) {
    state_->result = std::move(numeric);
    state_->done = true;
    return;
  }
  // The thread keeps its own share of the state: an opening that gave up
  // on a slow resolver leaves it to finish on its own.
  std::thread([state = state_, host, port] {
    state->result = LookUpHost(host, port, false);
    state->done.store(true, std::memory_order_release);
  }).detach();
}

std::optional<HostLookup::Result> HostLookup::Found() const {
  if (!state_ || !state_->done.load(std::memory_order_acquire)) return std::nullopt;
  return state_->result;
}

NetworkPort::NetworkPort(QObject* parent) : SerialPort(parent) {}

NetworkPort::~NetworkPort() { Close(); }

bool NetworkPort::SelectPort(int) { return !IsOpen(); }

bool NetworkPort::SelectDevice(const QString& device) {
  if (IsOpen() || opening_) return false;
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
  if (IsOpen() || opening_) return OpenOutcome::kRefused;
  open_error_.clear();
  trouble_ = ServerTrouble::kNone;
  server_words_.clear();
  loss_.clear();
  const std::optional<NetworkAddress> address = ParseNetworkAddress(address_);
  if (!address) {
    open_error_ = NetworkAddressProblem(address_);
    return OpenOutcome::kRefused;
  }
  // Counted first: a notice of the last connection's loss that comes while
  // this one is made is not this one's.
  CountOpening();
  opening_ = true;
  abandoned_ = false;
  const OpenOutcome outcome = OpenWithin(*address, QDeadlineTimer(kServerAnswerMs));
  opening_ = false;
  if (outcome != OpenOutcome::kOpened) {
    socket_.Close();
    if (outcome == OpenOutcome::kAbandoned) {
      open_error_ = QStringLiteral("the opening was abandoned");
    }
    return outcome;
  }
  MakeNotifiers();
  return OpenOutcome::kOpened;
}

OpenOutcome NetworkPort::OpenWithin(const NetworkAddress& address, const QDeadlineTimer& budget) {
  QList<SocketAddress> addresses;
  if (const OpenOutcome found = LookUp(address, budget, &addresses);
      found != OpenOutcome::kOpened) {
    return found;
  }
  for (;;) {
    now_ = Connection{};
    OpenOutcome outcome = ConnectToAny(addresses, budget);
    if (outcome != OpenOutcome::kOpened) return outcome;
    switch (address.scheme->transport) {
      case ServerTransport::kRfc2217:
        now_.telnet.emplace(settings_);
        outcome = SetFarPort();
        break;
      case ServerTransport::kRaw:
        outcome = WaitForQuiet();
        break;
    }
    if (outcome == OpenOutcome::kOpened || outcome == OpenOutcome::kAbandoned) return outcome;
    socket_.Close();
    // Only a server that ended the connection is asked again: one that
    // stays and refuses the settings would refuse them again.
    if (!now_.ended_while_greeted || budget.remainingTime() < kServerAnswerMs - kAskAgainForMs) {
      return outcome;
    }
    if (Await(false, false, QDeadlineTimer(kAskAgainMs)) == Waited::kAbandoned) {
      return OpenOutcome::kAbandoned;
    }
  }
}

OpenOutcome NetworkPort::LookUp(const NetworkAddress& address, const QDeadlineTimer& budget,
                                QList<SocketAddress>* found) {
  const auto not_found = [&](const QString& why) {
    open_error_ = why;
    trouble_ = ServerTrouble::kNameNotFound;
    return OpenOutcome::kMissing;
  };
  HostLookup lookup;
  lookup.Start(address.host, address.port);
  while (!lookup.Found()) {
    const Waited waited =
        Await(false, false, QDeadlineTimer(qMin<qint64>(kAttentionMs / 5, budget.remainingTime())));
    if (waited == Waited::kAbandoned) return OpenOutcome::kAbandoned;
    if (budget.hasExpired()) {
      return not_found(QStringLiteral("the name %1 was not found within %2 s")
                           .arg(address.host, QString::number(kServerAnswerMs / 1000)));
    }
  }
  const HostLookup::Result result = *lookup.Found();
  if (const auto* error = std::get_if<QString>(&result)) {
    return not_found(QStringLiteral("the name %1 was not found: %2").arg(address.host, *error));
  }
  *found = std::get<QList<SocketAddress>>(result);
  if (found->isEmpty()) {
    return not_found(QStringLiteral("the name %1 has no address").arg(address.host));
  }
  return OpenOutcome::kOpened;
}

OpenOutcome NetworkPort::ConnectToAny(const QList<SocketAddress>& addresses,
                                      const QDeadlineTimer& budget) {
  QStringList failures;
  QString last_error;
  qsizetype refused = 0;
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    const SocketAddress& address = addresses[i];
    // What is left is shared among the addresses still to try, so that one
    // that never answers leaves time for the others.
    const qint64 share = budget.remainingTime() / (addresses.size() - i);
    QString error;
    if (!socket_.StartConnect(address, &error)) {
      last_error = error;
      failures << QStringLiteral("%1: %2").arg(address.text, error);
      if (socket_.failure() == ConnectFailure::kRefused) ++refused;
      continue;
    }
    const QDeadlineTimer deadline(qMax<qint64>(share, 1));
    std::optional<bool> connected;
    while (!connected) {
      const Waited waited = Await(true, true, deadline);
      if (waited == Waited::kAbandoned) return OpenOutcome::kAbandoned;
      connected = socket_.Connected(0, &error);
      if (!connected && waited == Waited::kTimeUp) break;
    }
    if (connected && *connected) return OpenOutcome::kOpened;
    if (connected && socket_.failure() == ConnectFailure::kRefused) ++refused;
    socket_.Close();
    last_error = connected ? error
                 : addresses.size() == 1
                     ? QStringLiteral("no answer within %1 s").arg(kServerAnswerMs / 1000)
                     : QStringLiteral("no answer within %1 ms").arg(share);
    failures << QStringLiteral("%1: %2").arg(address.text, last_error);
  }
  open_error_ = addresses.size() == 1 ? last_error : failures.join(QStringLiteral("; "));
  // Refused only where every address refused: one that did not answer may.
  trouble_ = refused == addresses.size() ? ServerTrouble::kRefused : ServerTrouble::kNoAnswer;
  return OpenOutcome::kMissing;
}

OpenOutcome NetworkPort::SetFarPort() {
  if (!Send(now_.telnet->Start())) return EndedWhileGreeted();
  const QDeadlineTimer deadline(kServerAnswerMs);
  while (!now_.telnet->Settled() && now_.telnet->Refusal().isEmpty()) {
    const Waited waited = Await(true, false, deadline);
    if (waited == Waited::kAbandoned) return OpenOutcome::kAbandoned;
    if (waited == Waited::kTimeUp) {
      open_error_ =
          QStringLiteral("the device server did not confirm the line settings within %1 s")
              .arg(kServerAnswerMs / 1000);
      trouble_ = ServerTrouble::kNoAnswer;
      if (const QString words = WordsOf(now_.words); !words.isEmpty()) {
        open_error_ += QStringLiteral("; it says: ") + words;
      }
      return OpenOutcome::kRefused;
    }
    if (!TakeIn()) {
      if (now_.telnet->Fault().isEmpty()) return EndedWhileGreeted();
      open_error_ = now_.telnet->Fault();
      trouble_ = ServerTrouble::kProtocol;
      return OpenOutcome::kRefused;
    }
    KeepWords(now_.telnet->TakeSaid());
  }
  if (!now_.telnet->Refusal().isEmpty()) {
    open_error_ = now_.telnet->Refusal();
    trouble_ = ServerTrouble::kSettings;
    return OpenOutcome::kRefused;
  }
  now_.words.clear();
  return OpenOutcome::kOpened;
}

OpenOutcome NetworkPort::WaitForQuiet() {
  const QDeadlineTimer longest(kLongestGreetingMs);
  QDeadlineTimer quiet(kQuietMs);
  for (;;) {
    const Waited waited =
        Await(true, false, QDeadlineTimer(qMin(quiet.remainingTime(), longest.remainingTime())));
    if (waited == Waited::kAbandoned) return OpenOutcome::kAbandoned;
    if (waited == Waited::kTimeUp) break;
    if (!TakeIn()) return EndedWhileGreeted();
    KeepWords(now_.received);
    now_.received.clear();
    quiet.setRemainingTime(kQuietMs);
  }
  // A greeting, or what the bus carried before anything was asked: no
  // answer to a command of this program.
  now_.words.clear();
  now_.received.clear();
  return OpenOutcome::kOpened;
}

void NetworkPort::KeepWords(QByteArrayView said) {
  // A server that floods while it is set up is quoted by its first words;
  // the rest would only fill memory.
  now_.words +=
      said.first(qMin(said.size(), qMax<qsizetype>(0, 4 * kLongestWords - now_.words.size())));
}

OpenOutcome NetworkPort::EndedWhileGreeted() {
  if (now_.telnet) KeepWords(now_.telnet->TakeSaid());
  const QString words = WordsOf(now_.words + now_.received);
  now_.received.clear();
  now_.ended_while_greeted = true;
  open_error_ = words.isEmpty() ? QStringLiteral("the device server closed the connection")
                                : QStringLiteral("the device server says: ") + words;
  // ser2net's words for a port that another client has: it is not down,
  // and comes free once that client goes.
  trouble_ = words.isEmpty()                                  ? ServerTrouble::kClosed
             : words.contains(u"in use", Qt::CaseInsensitive) ? ServerTrouble::kHeld
                                                              : ServerTrouble::kSaid;
  server_words_ = words;
  return OpenOutcome::kRefused;
}

NetworkPort::Waited NetworkPort::Await(bool socket, bool for_writing,
                                       const QDeadlineTimer& deadline) {
  for (;;) {
    if (EndRequested()) abandoned_ = true;
    if (abandoned_) return Waited::kAbandoned;
    if (deadline.hasExpired()) return Waited::kTimeUp;
    const int slice = int(qBound<qint64>(0, deadline.remainingTime(), qint64(kAttentionMs)));
    bool ready = false;
    if (!socket) {
      QThread::msleep(ulong(slice));
    } else if (for_writing) {
      ready = socket_.WaitWritable(slice);
    } else {
      ready = socket_.WaitReadable(slice);
    }
    // A window repaints, and may be closed, which abandons the opening.
    if (QCoreApplication::instance()) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (EndRequested()) abandoned_ = true;
    if (abandoned_) return Waited::kAbandoned;
    if (ready) return Waited::kReady;
  }
}

void NetworkPort::MakeNotifiers() {
  readable_ = std::make_unique<QSocketNotifier>(socket_.handle(), QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, [this] { TakeIn(); });
  writable_ = std::make_unique<QSocketNotifier>(socket_.handle(), QSocketNotifier::Write);
  // What the setting of the far port left unsent goes out once it can.
  writable_->setEnabled(!now_.to_send.isEmpty());
  connect(writable_.get(), &QSocketNotifier::activated, this, [this] { Flush(); });
}

bool NetworkPort::TakeIn() {
  if (!socket_.IsOpen()) return false;
  // A full buffer is left with the server: the connection holds it back.
  if (now_.received.size() >= kReceiveBufferSize) {
    if (readable_) readable_->setEnabled(false);
    return true;
  }
  // Never more than the buffer keeps: the rest stays with the connection.
  const std::optional<QByteArray> bytes =
      socket_.Receive(kReceiveBufferSize - now_.received.size());
  if (!bytes) {
    if (!opening_) Broke(QStringLiteral("the device server closed the connection"));
    return false;
  }
  if (bytes->isEmpty()) return true;
  const qsizetype before = now_.received.size();
  if (now_.telnet) {
    now_.received += now_.telnet->Take(*bytes);
    // A server that answers what it was not asked confirms nothing: the
    // connection is given up, and every frame not yet confirmed with it.
    if (const QString fault = now_.telnet->Fault(); !fault.isEmpty()) {
      if (!opening_) Broke(fault);
      return false;
    }
    const QByteArray answer = now_.telnet->TakeAnswer();
    if (!answer.isEmpty()) Send(answer);
  } else {
    now_.received += *bytes;
  }
  if (now_.received.size() > before && !opening_) emit Received();
  return true;
}

bool NetworkPort::Send(const QByteArray& bytes) {
  now_.to_send += bytes;
  now_.wire_given += bytes.size();
  return Flush();
}

bool NetworkPort::Flush() {
  if (now_.to_send.isEmpty()) {
    if (writable_) writable_->setEnabled(false);
    return true;
  }
  const qint64 sent = socket_.Send(now_.to_send);
  if (sent < 0) {
    if (!opening_) Broke(QStringLiteral("the connection to the device server broke"));
    return false;
  }
  now_.to_send.remove(0, sent);
  now_.wire_taken += sent;
  now_.started = !now_.to_send.isEmpty() && (now_.started || sent > 0);
  if (writable_) writable_->setEnabled(!now_.to_send.isEmpty());
  return true;
}

void NetworkPort::Broke(const QString& why) {
  if (!IsOpen()) return;
  // What the server said last, just before it closed, is its reason.
  if (loss_.isEmpty()) loss_ = why;
  CloseAndTellLater();
}

void NetworkPort::Close() {
  if (opening_) abandoned_ = true;
  // Possibly from the notifier's own call: it goes once that has returned.
  for (std::unique_ptr<QSocketNotifier>* notifier : {&readable_, &writable_}) {
    if (!*notifier) continue;
    (*notifier)->setEnabled(false);
    notifier->release()->deleteLater();
  }
  socket_.Close();
  now_.to_send.clear();
  now_.pending.clear();
  now_.started = false;
}

bool NetworkPort::ClearInput() {
  if (!IsOpen() || !TakeIn()) return false;
  now_.received.clear();
  if (readable_) readable_->setEnabled(true);
  if (now_.telnet) Send(ComPortClient::PurgeReceived());
  return true;
}

bool NetworkPort::Write(const QByteArray& bytes) {
  // A connection that has broken takes nothing: the frame is not sent.
  if (!IsOpen()) return false;
  const int question = now_.telnet ? ++now_.questions : 0;
  const QByteArray wire =
      now_.telnet ? ComPortClient::Escape(bytes) + now_.telnet->AskSpeed() : bytes;
  now_.pending.push_back({bytes.size(), now_.wire_given + wire.size(), question});
  return Send(wire);
}

bool NetworkPort::DiscardOutput() {
  if (!IsOpen()) return false;
  // Cut in the middle, the rest would read as the start of a Telnet command.
  if (!now_.started) now_.to_send.clear();
  if (now_.telnet) Send(ComPortClient::PurgeToSend());
  return true;
}

bool NetworkPort::Confirmed(const Pending& frame) const {
  if (now_.telnet)
    return now_.telnet->Fault().isEmpty() && now_.telnet->answers() >= frame.question;
  if (now_.wire_taken < frame.wire_end) return false;
  // Where the system cannot tell, what it took counts.
  const qint64 unacknowledged = socket_.Unacknowledged().value_or(0);
  return now_.wire_taken - unacknowledged >= frame.wire_end;
}

void NetworkPort::DropConfirmed() {
  while (!now_.pending.empty() && Confirmed(now_.pending.front())) now_.pending.pop_front();
}

qint64 NetworkPort::BytesToSend() const {
  if (!IsOpen()) return 0;
  qint64 unconfirmed = 0;
  for (const Pending& frame : now_.pending) {
    if (!Confirmed(frame)) unconfirmed += frame.bus_bytes;
  }
  return unconfirmed;
}

bool NetworkPort::TellsWhatWasTaken() const {
  return now_.telnet || !IsOpen() || socket_.Unacknowledged().has_value();
}

std::optional<int> NetworkPort::BytesWaiting() const {
  if (!IsOpen()) return std::nullopt;
  return int(now_.received.size());
}

std::optional<QByteArray> NetworkPort::Read(int count) {
  if (!IsOpen()) return std::nullopt;
  const QByteArray bytes = now_.received.left(count);
  now_.received.remove(0, bytes.size());
  if (readable_) readable_->setEnabled(true);
  return bytes;
}

void NetworkPort::TakeInReceived() {
  if (IsOpen()) TakeIn();
}

bool NetworkPort::StillOpen() {
  // The end of a connection shows only to a read, after what came before
  // it; a few reads take in what a server can have sent meanwhile.
  for (int read = 0; read < 8 && IsOpen() && now_.received.size() < kReceiveBufferSize; ++read) {
    if (!socket_.WaitReadable(0)) break;
    if (!TakeIn()) return false;
  }
  return IsOpen();
}

bool NetworkPort::WaitForSent(int timeout_ms) {
  const QDeadlineTimer deadline(timeout_ms);
  for (;;) {
    if (!IsOpen() || !Flush()) return false;
    // The server's answers, and the end of the connection, come in this way.
    if (socket_.WaitReadable(0) && !TakeIn()) return false;
    DropConfirmed();
    if (now_.pending.empty()) return IsOpen();
    if (deadline.hasExpired()) return false;
    // Neither an acknowledgement nor room in the system's queue wakes a
    // wait: a short one is taken, and the answers wake it early.
    const int slice = int(qBound<qint64>(1, deadline.remainingTime(), qint64(10)));
    if (!now_.to_send.isEmpty()) {
      socket_.WaitWritable(slice);
    } else {
      socket_.WaitReadable(slice);
    }
  }
}

ServerProbe::ServerProbe(std::function<void()> settled) : settled_(std::move(settled)) {}

ServerProbe::~ServerProbe() { Stop(); }

void ServerProbe::Stop() {
  // Possibly from the notifier's own call: it goes once that has returned.
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
  }
  socket_.Close();
}

void ServerProbe::Start(const SocketAddress& address) {
  QString error;
  if (!socket_.StartConnect(address, &error)) return;
  trying_.start();
  // A connection being made shows writable once the system knows how it
  // ended: answered at once, not at the next call.
  notifier_ = std::make_unique<QSocketNotifier>(socket_.handle(), QSocketNotifier::Write);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    notifier_->setEnabled(false);
    if (settled_) settled_();
  });
}

bool ServerProbe::Answers(const QString& address) {
  const std::optional<NetworkAddress> parsed = ParseNetworkAddress(address);
  if (!parsed) return false;
  if (address != address_) {
    Stop();
    address_ = address;
    lookup_.Start(parsed->host, parsed->port);
    next_ = 0;
  }
  if (socket_.IsOpen()) {
    // The try under way is judged by its own outcome; only one the system
    // still has no word of after a server's time to answer is given up.
    QString error;
    const std::optional<bool> connected = socket_.Connected(0, &error);
    if (!connected && !trying_.hasExpired(kServerAnswerMs)) return false;
    Stop();
    if (connected && *connected) {
      next_ = 0;
      return true;
    }
    // Ended without a connection: the next try at the next call, so that
    // a server that is down is asked no more than the caller asks.
    if (connected) return false;
  }
  std::optional<HostLookup::Result> found = lookup_.Found();
  if (!found) return false;
  const auto* addresses = std::get_if<QList<SocketAddress>>(&*found);
  if (!addresses || next_ >= addresses->size()) {
    // Looked up anew: a name's addresses may change while a server is away.
    lookup_.Start(parsed->host, parsed->port);
    next_ = 0;
    found = lookup_.Found();
    addresses = found ? std::get_if<QList<SocketAddress>>(&*found) : nullptr;
    if (!addresses || addresses->isEmpty()) return false;
  }
  Start((*addresses)[next_++]);
  return false;
}

}  // namespace ledcfg
