// SPDX-License-Identifier: MIT
// The window follows its port: a port that was lost is opened again by
// itself once the same adapter is back (plugged in again), and one that
// could not be opened because its device was not there once it is. The
// lamp turns red and no box is shown. A port that is there but refused
// (held by another program, no permission) is not tried again: that needs
// the operator, who picks a port in the list, which ends any watch. A lost
// port whose adapter nothing surely names (a bare pseudo-terminal) is not
// followed: what comes back under its name is another program's.
#pragma once

#include <QObject>

#include "serial/port_watch.h"
#include "serial/serial_link.h"

namespace ledcfg {

class FollowPort : public QObject {
  Q_OBJECT

 public:
  explicit FollowPort(SerialLink& link, QObject* parent = nullptr);

  // After each opening the operator or start-up asked for.
  void AfterOpening();
  void Stop() { watch_.Stop(); }
  bool watching() const { return watch_.watching(); }

 private:
  void OnLost();
  void OnAppeared(const QString& device);

  SerialLink& link_;
  PortWatch watch_;
  PortIdentity identity_;  // of the adapter last opened
};

}  // namespace ledcfg
