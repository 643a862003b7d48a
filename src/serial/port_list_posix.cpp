/*
 * Lists the serial ports Qt reports, numbered from 1 in the order OrderSerialPorts gives, and
 * turns such a number back into a device path. Nothing is cached: each lookup by number builds the
 * list afresh, so a number can come to stand for another device once an adapter is plugged in or
 * removed.
 */
#include <QFileInfo>
#include <QSerialPortInfo>

#include "serial/port_list.h"
#include "serial/port_names.h"

namespace ledcfg {

// What the system lists through Qt (IOKit on macOS, devfs on the BSDs),
// which opens no port there.
QList<PortInfo> SystemPortList() {
  QList<QSerialPortInfo> found = QSerialPortInfo::availablePorts();
  QStringList devices;
  for (const QSerialPortInfo& port : found) devices << port.systemLocation();
  QList<PortInfo> ports;
  for (const QString& device : OrderSerialPorts(devices)) {
    // The ordering works on paths alone, so each path is matched back to the entry that holds its
    // details.
    for (const QSerialPortInfo& port : found) {
      if (port.systemLocation() != device) continue;
      PortInfo info;
      info.number = int(ports.size()) + 1;
      info.device = device;
      info.description = port.description();
      info.manufacturer = port.manufacturer();
      info.serial_number = port.serialNumber();
      if (port.hasVendorIdentifier()) {
        // Four hex digits, padded with zeros: 0x403 becomes "0403".
        info.vendor_id = QStringLiteral("%1").arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'));
      }
      if (port.hasProductIdentifier()) {
        info.product_id =
            QStringLiteral("%1").arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
      }
      ports.append(info);
    }
  }
  return ports;
}

QString SystemPortFor(int number) {
  if (number < 1) return {};
  const QList<PortInfo> ports = SystemPortList();
  return number <= ports.size() ? ports[number - 1].device : QString();
}

bool DevicePresent(const QString& device) { return QFileInfo::exists(device); }

}  // namespace ledcfg
