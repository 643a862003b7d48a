// SPDX-License-Identifier: MIT
#include "serial/port_watch.h"

#include <QFileInfo>

#include "serial/network_port.h"
#include "serial/port_list.h"

namespace ledcfg {

PortIdentity LinkIdentityOf(const QString& opened) {
  PortIdentity identity;
  identity.link_stamp = LinkStampOf(opened);
  if (identity.link_stamp) identity.link = opened;
  return identity;
}

PortIdentity IdentityOf(const QString& opened) {
  PortIdentity identity;
  // A device server's address is the same server whenever it answers.
  if (IsNetworkAddress(opened)) {
    identity.name = opened;
    return identity;
  }
  identity = LinkIdentityOf(opened);
  const QFileInfo info(opened);
  const QString real = info.canonicalFilePath();
  for (const PortInfo& port : SystemPortList()) {
    if (port.device != opened && port.device != real) continue;
    identity.serial_number = port.serial_number;
    identity.usb_socket = port.usb_socket;
  }
  if (NameStaysWithItsAdapter(opened)) identity.name = opened;
  return identity;
}

QString FindAdapter(const PortIdentity& identity, qint64 lost_ns) {
  if (!identity.link.isEmpty()) {
    const std::optional<LinkStamp> now = LinkStampOf(identity.link);
    if (!now || now == identity.link_stamp || now->by_another_user) return {};
    const std::optional<qint64> made = DeviceMadeNs(identity.link);
    return made && *made >= lost_ns ? identity.link : QString();
  }
  if (!identity.serial_number.isEmpty() || !identity.usb_socket.isEmpty()) {
    for (const PortInfo& port : SystemPortList()) {
      // A serial number, where there is one, is the adapter's own; another
      // adapter in the same socket is another adapter.
      const bool same = !identity.serial_number.isEmpty()
                            ? port.serial_number == identity.serial_number
                            : port.usb_socket == identity.usb_socket;
      if (same) return port.device;
    }
    return {};
  }
  if (!identity.name.isEmpty() && DevicePresent(identity.name)) return identity.name;
  return {};
}

PortWatch::PortWatch(QObject* parent)
    : QObject(parent), events_(this), probe_([this] {
        // From the event loop: the look may end the probe that called it.
        QMetaObject::invokeMethod(this, &PortWatch::Look, Qt::QueuedConnection);
      }) {
  connect(&timer_, &QTimer::timeout, this, &PortWatch::Look);
  // From the event loop: a look that finds the port ends the events that
  // called it.
  connect(&events_, &DeviceEvents::Changed, this, &PortWatch::Look, Qt::QueuedConnection);
}

bool PortWatch::Follow(const PortIdentity& identity, const QString& lost_device) {
  Stop();
  if (!identity.Known()) return false;
  identity_ = identity;
  passed_link_.reset();
  device_ = lost_device;
  resolve_ = nullptr;
  lost_ns_ = SystemClockNs();
  Begin();
  return true;
}

bool PortWatch::AwaitMissing(const QString& device, std::function<QString()> resolve) {
  Stop();
  if (!device.isEmpty() && NamesAPseudoTerminal(device)) return false;
  identity_ = {};
  device_ = device;
  resolve_ = std::move(resolve);
  lost_ns_ = 0;
  Begin();
  return true;
}

bool PortWatch::Server() const {
  return IsNetworkAddress(identity_.name) || IsNetworkAddress(device_);
}

void PortWatch::Begin() {
  if (Server()) {
    timer_.start(look_every_ms_);
    return;
  }
  events_.Watch(!identity_.link.isEmpty() ? identity_.link : device_);
  // Where the system will not tell (no inotify left), it is looked for as
  // often as a device server is.
  timer_.start(events_.telling() ? kSafetyLookMs : kLookEveryMs);
  // What came back before the events were asked for is found too.
  QMetaObject::invokeMethod(this, &PortWatch::Look, Qt::QueuedConnection);
}

void PortWatch::TryAgain() {
  // A local port is looked for again at the next event, as before; a
  // device server at the next tick, a whole pace after this try.
  if (Server()) timer_.start(look_every_ms_);
}

void PortWatch::Stop() {
  timer_.stop();
  events_.Stop();
  probe_.Stop();
}

void PortWatch::TellOfAStrangersLink() {
  if (identity_.link.isEmpty()) return;
  const std::optional<LinkStamp> now = LinkStampOf(identity_.link);
  if (!now || !now->by_another_user || now == passed_link_) return;
  passed_link_ = now;
  emit NotFollowed(
      QStringLiteral("%1 was made again by another user: not followed").arg(identity_.link));
}

void PortWatch::Look() {
  if (!watching()) return;
  QString found;
  const QString server = IsNetworkAddress(identity_.name) ? identity_.name
                         : IsNetworkAddress(device_)      ? device_
                                                          : QString();
  if (!server.isEmpty()) {
    if (probe_.Answers(server)) found = server;
  } else if (identity_.Known()) {
    TellOfAStrangersLink();
    found = FindAdapter(identity_, lost_ns_);
  } else if (!device_.isEmpty()) {
    if (DevicePresent(device_)) found = device_;
  } else if (resolve_) {
    const QString now = resolve_();
    if (!now.isEmpty() && DevicePresent(now)) found = now;
  }
  if (found.isEmpty()) return;
  Stop();
  emit Appeared(found, !device_.isEmpty() && found != device_);
}

}  // namespace ledcfg
