// SPDX-License-Identifier: MIT
// The serial-port service the link needs, one operation per thing the link
// asks of the line. Each operation reports whether it could be carried out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>
#include <optional>

namespace ledcfg {

// Received bytes kept for the program; the line's own buffer (the driver's,
// a connection's) holds more.
inline constexpr int kReceiveBufferSize = 4096;

enum class OpenOutcome {
  kOpened,
  kMissing,       // no such device (an adapter not plugged in)
  kRefused,       // held by another program, or it does not work
  kNoPermission,  // there, but this user may not open it
  kAbandoned,     // the program was asked to end, or the port closed, meanwhile
};

// What kept a device server from being used, for words in the operator's
// language; OpenError has the system's and the server's own.
enum class ServerTrouble {
  kNone,
  kNameNotFound,  // the host's name has no address
  kRefused,       // nothing takes connections there
  kNoAnswer,      // no answer in time, or no way to the host
  kClosed,        // it took the connection and closed it
  kSaid,          // it said why not, in ServerWords
  kHeld,          // it said another client has the port, in ServerWords
  kSettings,      // it will not set the far port to the line's settings
  kProtocol,      // it answered what it was not asked: nothing it says counts
};

class SerialPort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~SerialPort() override;

  // Allowed only while the port is closed.
  virtual bool SelectPort(int number) = 0;
  // The next opening opens `device`, whatever the port's number stands for
  // (a port that came back under another name), until a port is selected.
  virtual bool SelectDevice(const QString& device) = 0;
  // Port 1 stands for `device` from now on, as --port gives one: a serial
  // device server's address, a link, a device; empty: the system's port 1
  // again. Allowed only while the port is closed.
  virtual bool SetStandIn(const QString& device) = 0;
  // A text such as "9600,n,8,1", for the next opening.
  virtual bool ApplySettings(QStringView settings) = 0;
  [[nodiscard]] virtual OpenOutcome Open() = 0;
  // The system's own words for why the last opening failed; empty when it
  // was not tried (no such device).
  virtual QString OpenError() const = 0;
  // For a device server that could not be used: what kept it, and what it
  // said where it said something.
  virtual ServerTrouble OpenTrouble() const { return ServerTrouble::kNone; }
  virtual QString ServerWords() const { return {}; }
  // Why the open port was lost, where more is known than that it went (a
  // device server's words); empty otherwise.
  virtual QString LossReason() const { return {}; }
  // The system device the selected port stands for, as last tried.
  virtual QString DeviceName() const = 0;
  // The device the next opening would open, as the system stands now.
  virtual QString ChosenDevice() const = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // These need an open port. Nothing that was written is ever discarded: an
  // earlier frame still on its way must reach the line whole.
  virtual bool ClearInput() = 0;
  virtual bool Write(const QByteArray& bytes) = 0;
  // Drops what was written and has not left: only when the operator asks for
  // a frame to be cut short.
  virtual bool DiscardOutput() = 0;
  // Written bytes that have not left the port yet; 0 with no port open.
  virtual qint64 BytesToSend() const = 0;
  virtual std::optional<int> BytesWaiting() const = 0;
  virtual std::optional<QByteArray> Read(int count) = 0;
  // Takes in what the driver has received and the service not yet noticed.
  virtual void TakeInReceived() = 0;
  // Blocks until every written byte has left the port, or the time is up.
  virtual bool WaitForSent(int timeout_ms) = 0;
  // Whether the port still stands, now: what has come in is taken in, and
  // a port found gone is lost at once.
  virtual bool StillOpen();
  // Whether BytesToSend knows what the far end has taken; where it cannot,
  // written bytes count as sent once the system took them.
  virtual bool TellsWhatWasTaken() const { return true; }

 signals:
  // The open port stopped working (an adapter pulled out); it is closed now.
  void Failed();
  // Bytes came in from the line.
  void Received();

 protected:
  // Each opening is counted, so that a loss seen on one opening is never
  // taken for the next one's.
  void CountOpening() { ++openings_; }
  // The open port stopped working: it is closed, and Failed said; later,
  // from the event loop, where it was seen in the middle of other work.
  void Lose();
  void LoseLater();
  // Closed at once, so that nothing more is taken for written; Failed is
  // said from the event loop, unless the port has been opened anew by then.
  void CloseAndTellLater();

 private:
  int openings_ = 0;
};

}  // namespace ledcfg
