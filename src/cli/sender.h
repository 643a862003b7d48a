// SPDX-License-Identifier: MIT
// Sending commands from the command line: the same link and frames as the
// window, and the same words for what goes wrong.
#pragma once

#include <QTextStream>

#include "cli/output.h"
#include "cli/programs.h"
#include "hall/arguments.h"
#include "hall/hall_plan.h"
#include "protocol/master_reply.h"
#include "serial/device_port.h"
#include "serial/port_names.h"
#include "serial/serial_link.h"

namespace ledcfg::cli {

// What is wrong with the --port a program that needs one was given, if anything.
QString PortProblem(const char* program, const Arguments& arguments);

// How long check waits for the master module: twice the window's wait, so
// that a late answer is seen as late, not as none.
inline constexpr int kCheckAnswerWaitMs = 2 * kReplyWaitMs;

// Opens port `number` of `link`; on failure says why on `err`, naming the
// device tried.
[[nodiscard]] bool OpenReporting(SerialLink& link, int number, QTextStream& err);
// Why the last opening of port `number` failed, on `err`.
void ReportOpenFailure(SerialLink& link, int number, QTextStream& err);

// "about 3 s left", for a progress line.
QString TimeLeft(qint64 ms);

class Sender {
 public:
  Sender(const QString& port, Output& out, QTextStream& err);

  // A frame of more than a second on the line shows how far it has got on
  // `err`, for a terminal; the line is cleared again when it is done.
  void set_show_progress(bool show) { show_progress_ = show; }
  // Shown on `err` while the next frame is on the line (a file's progress,
  // for a terminal) with the time left, the frame's rest and `after_ms`,
  // and cleared when it is done; empty: nothing.
  void set_status(const QString& status, qint64 after_ms) {
    status_ = status;
    after_ms_ = after_ms;
  }
  // How long the master module is given to answer (--reply-wait).
  void set_reply_wait_ms(int ms) { reply_wait_ms_ = ms; }

  // At 9600,n,8,1; says why not when it fails.
  [[nodiscard]] bool Open();
  // One command: written whole, waited for until it has left the port, and
  // for the master module its answer checked. `where` goes before what is
  // said of it ("hall.txt:3: "), for a line of a file.
  // `which` names the command in what is said of a frame a device server
  // did not take ("command 3 of 8").
  ExitCode Send(const CheckedCommand& command, const QString& where = {},
                const QString& which = QStringLiteral("the frame"));

  // Runs the event loop for `ms`; false when the program was asked to end.
  static bool Pause(int ms);
  // After the last frame: over tcp://, the settle for a refusal or a close;
  // kFailed, having said so, when the server closed the connection.
  ExitCode Settle(const QString& where);

 private:
  Sender(PortArgument port, Output& out, QTextStream& err);
  // Nothing when the frame is on the line whole; else how many of its bytes
  // went out before the line stalled, the port went or a second request to
  // end came.
  std::optional<qint64> WaitUntilSent(qint64 frame_size, const QString& where);
  // Says, at the first request to end, how long the frame on the line is
  // still given; that time.
  qint64 SayFinishing(const QString& where);
  // `written`: the frame was given to the port, and may be on the bus.
  ExitCode Lost(const QString& where, const QString& which, bool written);
  // A frame that did not leave whole: `went_out` of its `size` bytes.
  ExitCode NotSent(qint64 went_out, qint64 size, const QString& where, const QString& which);
  // The master module's answer, read once its time is up.
  ExitCode CheckAnswer(const CheckedCommand& command, const QString& where);

  Output& out_;
  QTextStream& err_;
  DevicePort port_;
  SerialLink link_;
  int number_;
  bool lost_ = false;
  bool opened_ = false;
  bool show_progress_ = false;
  bool said_cannot_tell_ = false;
  int reply_wait_ms_ = kReplyWaitMs;
  QString status_;
  qint64 after_ms_ = 0;
};

}  // namespace ledcfg::cli
