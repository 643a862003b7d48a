// SPDX-License-Identifier: MIT
// Tells when the system's devices may have changed: a device node or a link
// made or removed (an adapter plugged in, its by-id link made, a simulator's
// link), so that a port that was lost is looked for at once instead of at
// the next tick of a timer, and nothing wakes the program while it waits.
// One file per system; the watch keeps a slow look besides, for file
// systems that tell nothing.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace ledcfg {

class DeviceEvents : public QObject {
  Q_OBJECT

 public:
  explicit DeviceEvents(QObject* parent = nullptr);
  ~DeviceEvents() override;

  // Starts telling of the system's serial devices, and of what is made or
  // removed beside `path` (the link chosen, in a folder of its own).
  void Watch(const QString& path);
  void Stop();
  // Whether the system tells of changes at all here.
  bool telling() const;

 signals:
  void Changed();

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace ledcfg
