// SPDX-License-Identifier: MIT
// The tool's one channel to the devices: opening and switching the port at the
// fixed line settings, the port lamp, the send procedure and reading replies.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "serial/line_settings.h"
#include "serial/serial_port.h"

namespace ledcfg {

enum class Lamp { kBlack, kRed };

// Frames queued ahead may hold the line for a long time, so the wait for a
// frame to leave is not bounded by its size but by the line taking nothing
// for this long.
inline constexpr int kStallMs = 5000;

class SerialLink : public QObject {
  Q_OBJECT

 public:
  explicit SerialLink(SerialPort& port, QObject* parent = nullptr);

  // Close, choose port n at 9600,n,8,1, open, and show the outcome. A frame
  // still going out is let finish first.
  void OpenPort(int number);
  // The same, port 1 standing for `device` from now on (a device server's
  // address chosen in the window), as --port gives one.
  void OpenPortFor(const QString& device);
  // Start-up splits the opening: the choice comes first, the opening last.
  void ChoosePort(int number);
  void OpenChosenPort();
  // The same port again, on `device`: one that came back, maybe under
  // another name. A failure is told to nobody: the loss, or the failed
  // opening before it, was told already.
  void OpenDevice(const QString& device);
  // How the last opening went, and the system's words for a failure.
  OpenOutcome last_outcome() const { return last_outcome_; }
  QString OpenError() const { return port_.OpenError(); }
  ServerTrouble OpenTrouble() const { return port_.OpenTrouble(); }
  QString ServerWords() const { return port_.ServerWords(); }
  // The operator's words for the last opening that failed, as OpenFailed
  // gave them.
  QString OpenFailureText() const;

  // Before a command builds its frame: thresholds 0, the receive side
  // cleared. What earlier commands wrote still goes out, whole and in order.
  void ResetStep();
  // The whole frame in one write; false when it could not be written.
  [[nodiscard]] bool WriteStep(const QByteArray& frame);
  // Whether every written byte is on the line: the port and the driver hold
  // none (where the system tells), and each frame's line time since it was
  // written has passed. A pseudo-terminal, a TCP server and many USB
  // adapters say their queue is empty while the bytes are still on their way;
  // no frame leaves faster than ten bits a byte at the line's speed.
  bool AllSent() const;
  // Waits for that, at most `timeout_ms`.
  [[nodiscard]] bool WaitUntilSent(int timeout_ms);
  // Written bytes still on their way to the line, by the port's queue or by
  // the line's time, whichever says more.
  qint64 BytesToSend() const;
  // What the port and the driver still hold: a line that takes nothing keeps
  // this where it is.
  qint64 QueuedBytes() const;
  // How long the line still needs for what was written, by its speed.
  qint64 LineBusyMs() const;
  // The line's speed in bytes a second: 960 at 9600,n,8,1; a test's far end
  // that drains faster says so here.
  void set_bytes_per_second(int bytes_per_second) { bytes_per_second_ = bytes_per_second; }
  // Received bytes not yet read, with what the driver has received up to
  // this moment (its notice may still be on its way); 0 with no port open.
  int BytesWaiting();
  // Every byte waiting now, in arrival order; empty with no port open.
  QByteArray ReadAvailable();
  // The same, with what the driver has received up to this moment.
  QByteArray ReadReceived();

  bool IsOpen() const;
  // Whether the port still stands now; a port found gone is lost at once.
  bool StillOpen() { return port_.StillOpen(); }
  // Why the port was lost, where more is known (a device server's words).
  QString LossReason() const { return port_.LossReason(); }
  // Whether what is sent is known to have reached the far end (see
  // SerialPort::TellsWhatWasTaken).
  bool TellsWhatWasTaken() const { return port_.TellsWhatWasTaken(); }
  // The device the port stands for, as last tried.
  QString DeviceName() const;
  // The device an opening of the chosen port would open now.
  QString ChosenDevice() const { return port_.ChosenDevice(); }
  // The program ends: what is going out is let finish, then the port is
  // closed and free for other programs.
  void Release();
  // The operator will not wait: what is still going out is dropped and the
  // port closed at once.
  void ReleaseNow();
  Lamp lamp() const { return lamp_; }
  // A port whose line takes nothing of what was written for kStallMs (a
  // device server that confirms nothing more) is then lost: for the
  // window, which has nobody waiting on each frame to say so. Tests give a
  // shorter time.
  void set_stall_is_loss(bool loss, int after_ms = kStallMs) {
    stall_is_loss_ = loss;
    stall_ms_ = after_ms;
  }

 signals:
  void LampChanged(ledcfg::Lamp lamp);
  void OpenFailed(const QString& text);
  void ConnectionLost();
  // Bytes came in: ReadAvailable has them.
  void BytesArrived();
  // True once a write leaves bytes on their way, false once all have left.
  void SendingChanged(bool sending);
  // Around the wait for the last frame before the port is closed.
  void FinishingChanged(bool finishing);

 private:
  void SetLamp(Lamp lamp);
  // A frame still going out finishes, and the port is closed.
  void LetGo();
  void Open(bool tell_failure);
  void OnPortFailed();
  void FinishSending();
  void WatchSending();

  SerialPort& port_;
  Lamp lamp_ = Lamp::kBlack;
  OpenOutcome last_outcome_ = OpenOutcome::kMissing;
  QTimer sending_watch_;
  int bytes_per_second_ = kLineBytesPerSecond;
  QElapsedTimer clock_;
  // When the line has carried all that was written, on clock_.
  qint64 line_free_at_ms_ = 0;
  bool stall_is_loss_ = false;
  int stall_ms_ = kStallMs;
  qint64 queued_ = 0;          // what the port held at the last look
  qint64 progress_at_ms_ = 0;  // when that last went down, on clock_
};

}  // namespace ledcfg
