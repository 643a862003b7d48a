#include "serial/port_names.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <tuple>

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

QString SystemPortFor(int number) {
  if (number < 1) return {};
#ifdef Q_OS_WIN
  return QStringLiteral("COM%1").arg(number);
#else
  QStringList names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names << info.systemLocation();
  }
  names = OrderSerialPorts(names);
  return number <= names.size() ? names[number - 1] : QString();
#endif
}

}  // namespace ledcfg
