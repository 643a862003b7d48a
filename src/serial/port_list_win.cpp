// SPDX-License-Identifier: MIT
#include <QSerialPortInfo>
#include <algorithm>

#include "serial/port_list.h"
#include "serial/port_names.h"

namespace ledcfg {
namespace {

int ComNumber(const QString& name) {
  if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return 0;
  return name.mid(3).toInt();
}

QString Hex4(quint16 id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); }

}  // namespace

// What Windows lists (SetupAPI and the registry, through Qt): no port is opened.
QList<PortInfo> SystemPortList() {
  QList<PortInfo> ports;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
    PortInfo info;
    info.number = ComNumber(port.portName());
    if (info.number < 1) continue;
    info.device = port.portName();
    info.description = port.description();
    info.manufacturer = port.manufacturer();
    info.serial_number = port.serialNumber();
    if (port.hasVendorIdentifier()) info.vendor_id = Hex4(port.vendorIdentifier());
    if (port.hasProductIdentifier()) info.product_id = Hex4(port.productIdentifier());
    ports.append(info);
  }
  std::sort(ports.begin(), ports.end(),
            [](const PortInfo& a, const PortInfo& b) { return a.number < b.number; });
  return ports;
}

QString SystemPortFor(int number) {
  if (number < 1) return {};
  return QStringLiteral("COM%1").arg(number);
}

bool DevicePresent(const QString& device) {
  const QList<PortInfo> ports = SystemPortList();
  return std::any_of(ports.begin(), ports.end(), [&device](const PortInfo& info) {
    return info.device.compare(device, Qt::CaseInsensitive) == 0;
  });
}

// A COM port is named by its number, never through a link.
std::optional<LinkStamp> LinkStampOf(const QString&) { return std::nullopt; }

std::optional<qint64> DeviceMadeNs(const QString&) { return std::nullopt; }

qint64 SystemClockNs() { return 0; }

// Windows numbers an adapter once and keeps that COM number for it.
bool NameStaysWithItsAdapter(const QString&) { return true; }

bool NamesAPseudoTerminal(const QString&) { return false; }

}  // namespace ledcfg
