// The serial ports this system has, and what it knows of each adapter,
// without opening any of them: opening a port to ask raises its modem lines
// and may disturb what is on it.
#pragma once

#include <QList>
#include <QString>

namespace ledcfg {

struct PortInfo {
  int number = 0;        // the port list's number: COMn on Windows, the n-th port elsewhere
  QString device;        // /dev/ttyUSB0, COM5
  QString description;   // "USB2.0-Serial", "16550A UART"
  QString manufacturer;  // "QinHeng Electronics"
  QString vendor_id;     // USB, four hex digits: "1a86"
  QString product_id;    // "7523"
  QString serial_number;
  QString driver;  // "ch341-uart"
  // Another program holds it, as far as the system tells without opening it.
  bool busy = false;
};

// Port 1 first.
QList<PortInfo> SystemPortList();

// The serial number of the adapter behind `device`, where the system gives one.
QString SerialNumberOf(const QString& device);

// Whether `device` is there now: a port the system lists, or any other
// device or link path that exists (a simulator's link, a pseudo-terminal).
bool DevicePresent(const QString& device);

}  // namespace ledcfg
