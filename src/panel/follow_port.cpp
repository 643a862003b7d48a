// SPDX-License-Identifier: MIT
#include "panel/follow_port.h"

#include <QFileInfo>
#include <QTimer>

#include "serial/network_port.h"

namespace ledcfg {

FollowPort::FollowPort(SerialLink& link, QObject* parent)
    : QObject(parent), link_(link), watch_(this) {
  setObjectName(QStringLiteral("FollowPort"));
  connect(&link_, &SerialLink::ConnectionLost, this, &FollowPort::OnLost);
  connect(&watch_, &PortWatch::Appeared, this,
          [this](const QString& device) { OnAppeared(device); });
}

void FollowPort::AfterOpening() {
  watch_.Stop();
  if (link_.IsOpen()) {
    // The link chosen is seen at once, before it can go; what the system
    // knows of the adapter is looked up once the event loop runs: at
    // start-up the window comes first.
    const QString device = link_.DeviceName();
    identity_ = LinkIdentityOf(device);
    QTimer::singleShot(0, this, [this, device] {
      if (!link_.IsOpen() || link_.DeviceName() != device) return;
      const PortIdentity link = identity_;
      identity_ = IdentityOf(device);
      identity_.link = link.link;
      identity_.link_stamp = link.link_stamp;
    });
    return;
  }
  identity_ = {};
  // The device last tried, or none when the port's number stood for none:
  // then whatever it stands for once there is one. A device server that
  // refused may take the next connection.
  if (link_.last_outcome() == OpenOutcome::kMissing || IsNetworkAddress(link_.DeviceName())) {
    watch_.AwaitMissing(link_.DeviceName(), [this] { return link_.ChosenDevice(); });
  }
}

void FollowPort::OnLost() { watch_.Follow(identity_, link_.DeviceName()); }

void FollowPort::OnAppeared(const QString& device) {
  link_.OpenDevice(device);
  if (link_.IsOpen()) {
    AfterOpening();
    return;
  }
  // Gone again at once, not yet the user's (udev sets the permissions a
  // moment after the node is made), or a device server that took the
  // connection and refused it: the same fault, looked for again without a
  // word. A local port that is there and held elsewhere needs the operator.
  if (link_.last_outcome() != OpenOutcome::kRefused || IsNetworkAddress(device)) {
    watch_.TryAgain();
  }
}

}  // namespace ledcfg
