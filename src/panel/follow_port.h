// The window follows its port: a port that was lost, or could not be opened
// because its device was not there, is opened again by itself once the
// device is back (an adapter plugged in again). The lamp turns red and no
// box is shown. A port that is there but refused (held by another program,
// no permission) is not tried again: that needs the operator, who picks a
// port in the list, which ends any watch.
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
  void Watch();
  void OnAppeared(const QString& device);

  SerialLink& link_;
  PortWatch watch_;
  QString serial_number_;  // of the adapter last opened, where the system gives it
};

}  // namespace ledcfg
