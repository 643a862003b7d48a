// SPDX-License-Identifier: MIT
#include "serial/port_names.h"

#include <algorithm>
#include <tuple>

#include "serial/port_list.h"

namespace ledcfg {
namespace {

// (group, stem, number) so that ttyUSB2 comes before ttyUSB10.
std::tuple<int, QString, qint64> SortKey(const QString& name) {
  const QString base = name.section('/', -1);
  qsizetype digits = base.size();
  while (digits > 0 && base[digits - 1].isDigit()) --digits;
  const QString stem = base.left(digits);
  const qint64 number = digits < base.size() ? base.mid(digits).toLongLong() : -1;
  int group = 2;
  if (stem == u"ttyUSB") group = 0;
  if (stem == u"ttyACM") group = 1;
  return {group, stem, number};
}

}  // namespace

QStringList OrderSerialPorts(QStringList names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return SortKey(a) < SortKey(b); });
  return names;
}

QStringList SystemPorts() {
  QStringList devices;
  for (const PortInfo& info : SystemPortList()) devices << info.device;
  return devices;
}

QString SerialNumberOf(const QString& device) {
  for (const PortInfo& info : SystemPortList()) {
    if (info.device == device) return info.serial_number;
  }
  return {};
}

PortArgument ParsePortArgument(const QString& port, PortResolver system) {
  // COM1 to COM8 in any case; compared by hand, as a regular expression would
  // bring its engine into every start of the window.
  const bool listed = port.size() == 4 &&
                      port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
                      port[3] >= u'1' && port[3] <= QChar(u'0' + kListedPorts);
  if (listed) return {port[3].digitValue(), std::move(system)};
  return {1, [port, system = std::move(system)](int number) {
            return number == 1 ? port : system(number);
          }};
}

}  // namespace ledcfg
