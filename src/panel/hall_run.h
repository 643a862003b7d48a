// SPDX-License-Identifier: MIT
// A hall sent from the window: the commands of a checked plan, one after
// another over the window's link, as send --file sends them. Each frame is
// written whole and waited for until it is on the line (a device server:
// until it confirmed it), the master module's answer is read once its time
// is up, and the gap comes before the next frame. The window answers
// throughout: every wait is the event loop's.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "hall/hall_plan.h"
#include "serial/serial_link.h"

namespace ledcfg {

class HallRun : public QObject {
  Q_OBJECT

 public:
  HallRun(SerialLink& link, const HallPlan& plan, QObject* parent = nullptr);

  // From the first command; the plan must have no problems.
  void Start();
  // The frame on the line finishes, its answer is awaited, and no more is sent.
  void Stop();
  bool running() const { return running_; }
  int sent() const { return sent_; }
  int answers() const { return answers_; }
  // Every frame that went out, in order, for the record.
  const QList<QByteArray>& frames() const { return frames_; }

 signals:
  // Command `number` (from 1) of entry `entry` goes on the line, and about
  // `left_ms` are left of the hall from now.
  void CommandStarted(int entry, int number, qint64 left_ms);
  // The entry went out; `answer`: what the master module said, if it did.
  void CommandSent(int entry, const QString& answer);
  // The entry did not go out whole, or its answer was wrong: why.
  void CommandFailed(int entry, const QString& reason);
  // The hall is over: every command sent, stopped, or failed at a command.
  void Finished(bool stopped, bool failed);

 private:
  void Next();
  void Write();
  void CheckSent();
  void ReadAnswer();
  void Settled();
  void Fail(const QString& reason);
  // Why the port went, in the operator's words where nothing more is known.
  QString LossText() const;
  void Done(bool failed);
  const CheckedCommand& Current() const { return *plan_.entries[entry_].command; }

  SerialLink& link_;
  const HallPlan& plan_;
  QTimer gap_;
  QTimer watch_;  // until the frame is on the line
  QTimer answer_;
  // Over tcp:// after the last frame: the time a server's refusal or close
  // takes to come, as send --file waits for it.
  QTimer settle_;
  QElapsedTimer since_write_;
  int entry_ = -1;
  int number_ = 0;
  qint64 left_ms_ = 0;
  bool running_ = false;
  bool stopping_ = false;
  bool settling_ = false;
  int last_entry_ = -1;
  int sent_ = 0;
  int answers_ = 0;
  QList<QByteArray> frames_;
};

}  // namespace ledcfg
