// SPDX-License-Identifier: MIT
#include "panel/follow_port.h"

#include <QFileInfo>
#include <QTimer>

namespace ledcfg {

FollowPort::FollowPort(SerialLink& link, QObject* parent) : QObject(parent), link_(link) {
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
    identity_ = {};
    if (QFileInfo(device).isSymLink()) identity_.link = device;
    QTimer::singleShot(0, this, [this, device] {
      if (!link_.IsOpen() || link_.DeviceName() != device) return;
      const QString link = identity_.link;
      identity_ = IdentityOf(device);
      identity_.link = link;
    });
    return;
  }
  identity_ = {};
  // The device last tried, or none when the port's number stood for none:
  // then whatever it stands for once there is one.
  if (link_.last_outcome() == OpenOutcome::kMissing) {
    watch_.AwaitMissing(link_.DeviceName(), [this] { return link_.ChosenDevice(); });
  }
}

void FollowPort::OnLost() { watch_.Follow(identity_, link_.DeviceName()); }

void FollowPort::OnAppeared(const QString& device) {
  link_.OpenDevice(device);
  // Gone again at once, it is watched for again; refused, it is left to the
  // operator, whom the link has told.
  AfterOpening();
}

}  // namespace ledcfg
