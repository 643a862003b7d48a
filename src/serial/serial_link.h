// The tool's one channel to the devices: opening and switching the port at the
// fixed line settings, the port lamp, the send procedure and reading replies.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "serial/serial_port.h"

namespace ledcfg {

enum class Lamp { kBlack, kRed };

// What the operator is told about the port.
QString OpenFailedText();   // the port is in use or does not exist
QString PortNotOpenText();  // a command was given with no port open
QString PortLostText();     // the open port stopped working
QString ErrorTitle();

class SerialLink : public QObject {
  Q_OBJECT

 public:
  explicit SerialLink(SerialPort& port, QObject* parent = nullptr);

  // Close, choose port n at 9600,n,8,1, open, and show the outcome.
  void OpenPort(int number);
  // Start-up splits the opening: the choice comes first, the opening last.
  void ChoosePort(int number);
  void OpenChosenPort();

  // Before a command builds its frame: thresholds 0, both buffers cleared.
  void ResetStep();
  // The whole frame in one write; false when it could not be written.
  bool WriteStep(const QByteArray& frame);
  // Waits until the frame written last has left the port.
  bool WaitUntilSent(int timeout_ms);
  // Received bytes not yet read; 0 with no port open.
  int BytesWaiting() const;
  // Every byte waiting now, in arrival order; empty with no port open.
  QByteArray ReadAvailable();

  bool IsOpen() const;
  // The program ends: the port is closed and free for other programs.
  void Release();
  Lamp lamp() const { return lamp_; }

 signals:
  void LampChanged(ledcfg::Lamp lamp);
  void OpenFailed();
  void ConnectionLost();

 private:
  void SetLamp(Lamp lamp);
  void OnPortFailed();

  SerialPort& port_;
  Lamp lamp_ = Lamp::kBlack;
};

}  // namespace ledcfg
