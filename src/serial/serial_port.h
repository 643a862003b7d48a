// The serial-port service the link needs, one operation per thing the link
// asks of the line. Each operation reports whether it could be carried out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringView>
#include <optional>

namespace ledcfg {

class SerialPort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~SerialPort() override;

  // Allowed only while the port is closed.
  virtual bool SelectPort(int number) = 0;
  // A text such as "9600,n,8,1", for the next opening.
  virtual bool ApplySettings(QStringView settings) = 0;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool SetSendThreshold(int level) = 0;
  virtual bool SetReceiveThreshold(int level) = 0;
  // These need an open port.
  virtual bool ClearInput() = 0;
  virtual bool ClearOutput() = 0;
  virtual bool Write(const QByteArray& bytes) = 0;
  virtual std::optional<int> BytesWaiting() const = 0;
  virtual std::optional<QByteArray> Read(int count) = 0;
  // Blocks until every written byte has left the port, or the time is up.
  virtual bool WaitForSent(int timeout_ms) = 0;

 signals:
  // The open port stopped working (an adapter pulled out); it is closed now.
  void Failed();
};

}  // namespace ledcfg
