#include "serial/port_watch.h"

#include "serial/port_list.h"

namespace ledcfg {

PortWatch::PortWatch(QObject* parent) : QObject(parent) {
  timer_.setInterval(kLookEveryMs);
  connect(&timer_, &QTimer::timeout, this, &PortWatch::Look);
}

void PortWatch::Watch(const QString& device, const QString& serial_number,
                      std::function<QString()> resolve) {
  device_ = device;
  serial_number_ = serial_number;
  resolve_ = std::move(resolve);
  timer_.start();
}

void PortWatch::Stop() { timer_.stop(); }

void PortWatch::Look() {
  if (!device_.isEmpty() && DevicePresent(device_)) {
    Stop();
    emit Appeared(device_, false);
    return;
  }
  if (!serial_number_.isEmpty()) {
    for (const PortInfo& port : SystemPortList()) {
      if (port.serial_number != serial_number_ || port.device == device_) continue;
      Stop();
      emit Appeared(port.device, true);
      return;
    }
  }
  if (device_.isEmpty() && resolve_) {
    const QString now = resolve_();
    if (!now.isEmpty() && DevicePresent(now)) {
      Stop();
      emit Appeared(now, false);
    }
  }
}

}  // namespace ledcfg
