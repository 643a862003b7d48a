// Sending commands from the command line: the same link and frames as the
// window, and the same words for what goes wrong.
#pragma once

#include <QTextStream>

#include "cli/command_words.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"

namespace ledcfg::cli {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

// Between the frames of a batch.
inline constexpr int kFrameGapMs = 50;

// Opens port `number` of `link`; on failure says why on `err`, naming the
// device tried.
bool OpenReporting(SerialLink& link, int number, QTextStream& err);

class Sender {
 public:
  Sender(const QString& port, QTextStream& out, QTextStream& err);

  // A frame of more than a second on the line shows how far it has got on
  // `err`, for a terminal; the line is cleared again when it is done.
  void set_show_progress(bool show) { show_progress_ = show; }

  // At 9600,n,8,1; says why not when it fails.
  bool Open();
  // One command: written whole, waited for until it has left the port, and
  // for the master module its answer checked.
  ExitCode Send(const CommandLine& line);

  // Runs the event loop for `ms`.
  static void Pause(int ms);

 private:
  Sender(PortArgument port, QTextStream& out, QTextStream& err);
  bool WaitUntilSent(qint64 frame_size);

  QTextStream& out_;
  QTextStream& err_;
  QtSerialPort port_;
  SerialLink link_;
  int number_;
  bool lost_ = false;
  bool show_progress_ = false;
};

// A broadcast of 'C', 'L' or 'A' needs --yes; the question when it is missing.
std::optional<QString> UnconfirmedBroadcast(const CommandLine& line, bool yes);

}  // namespace ledcfg::cli
