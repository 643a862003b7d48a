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
    if (!now || now == identity.link_stamp) return {};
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

PortWatch::PortWatch(QObject* parent) : QObject(parent) {
  timer_.setInterval(kLookEveryMs);
  connect(&timer_, &QTimer::timeout, this, &PortWatch::Look);
}

bool PortWatch::Follow(const PortIdentity& identity, const QString& lost_device) {
  Stop();
  if (!identity.Known()) return false;
  identity_ = identity;
  device_ = lost_device;
  resolve_ = nullptr;
  tries_ = 0;
  lost_ns_ = SystemClockNs();
  timer_.start(kLookEveryMs);
  return true;
}

bool PortWatch::AwaitMissing(const QString& device, std::function<QString()> resolve) {
  Stop();
  if (!device.isEmpty() && NamesAPseudoTerminal(device)) return false;
  identity_ = {};
  device_ = device;
  resolve_ = std::move(resolve);
  tries_ = 0;
  timer_.start(kLookEveryMs);
  return true;
}

void PortWatch::TryAgain() {
  ++tries_;
  const bool server = IsNetworkAddress(identity_.name) || IsNetworkAddress(device_);
  timer_.start(server ? qMin(kLookEveryMs << qMin(tries_, 8), kLongestBackOffMs) : kLookEveryMs);
}

void PortWatch::Stop() {
  timer_.stop();
  probe_.Stop();
}

void PortWatch::Look() {
  QString found;
  const QString server = IsNetworkAddress(identity_.name) ? identity_.name
                         : IsNetworkAddress(device_)      ? device_
                                                          : QString();
  if (!server.isEmpty()) {
    if (probe_.Answers(server)) found = server;
  } else if (identity_.Known()) {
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
