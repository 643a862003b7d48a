#include "panel/follow_port.h"

#include <QTimer>

#include "serial/port_list.h"

namespace ledcfg {

FollowPort::FollowPort(SerialLink& link, QObject* parent) : QObject(parent), link_(link) {
  setObjectName(QStringLiteral("FollowPort"));
  connect(&link_, &SerialLink::ConnectionLost, this, &FollowPort::Watch);
  connect(&watch_, &PortWatch::Appeared, this,
          [this](const QString& device) { OnAppeared(device); });
}

void FollowPort::AfterOpening() {
  watch_.Stop();
  if (link_.IsOpen()) {
    // Looked up once the event loop runs: at start-up the window comes first.
    QTimer::singleShot(0, this, [this, device = link_.DeviceName()] {
      if (link_.IsOpen() && link_.DeviceName() == device) serial_number_ = SerialNumberOf(device);
    });
    return;
  }
  serial_number_.clear();
  if (link_.last_outcome() == OpenOutcome::kMissing) Watch();
}

void FollowPort::Watch() {
  // The device last tried, or none when the port's number stood for none:
  // then whatever it stands for once there is one.
  watch_.Watch(link_.DeviceName(), serial_number_, [this] { return link_.ChosenDevice(); });
}

void FollowPort::OnAppeared(const QString& device) {
  link_.OpenDevice(device);
  // Gone again at once, it is watched for again; refused, it is left to the
  // operator, whom the link has told.
  AfterOpening();
}

}  // namespace ledcfg
