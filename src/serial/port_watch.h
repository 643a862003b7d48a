// Waits for a port that was lost, or was not there, to come back: about once
// a second it looks at the system's list of ports (and at the path of a
// device given by name), and never opens a device to find out.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace ledcfg {

class PortWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLookEveryMs = 1000;

  explicit PortWatch(QObject* parent = nullptr);

  // `device`: the one that was lost or missing, or empty when the port's
  // number stood for no device, and `resolve` says what it stands for now.
  // `serial_number`: of the adapter, where the system gave it: a replugged
  // adapter may come back under another name while the old one is held.
  void Watch(const QString& device, const QString& serial_number, std::function<QString()> resolve);
  void Stop();
  bool watching() const { return timer_.isActive(); }

 signals:
  // It is there: `moved` when under another name than the lost one's.
  void Appeared(const QString& device, bool moved);

 private:
  void Look();

  QTimer timer_;
  QString device_;
  QString serial_number_;
  std::function<QString()> resolve_;
};

}  // namespace ledcfg
