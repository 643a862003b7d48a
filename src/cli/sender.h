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

// "COM1".."COM8" map as the window maps them; anything else is a device.
PortResolver ResolverFor(const QString& port);

class Sender {
 public:
  Sender(const QString& port, QTextStream& out, QTextStream& err);

  // At 9600,n,8,1; says why not when it fails.
  bool Open();
  // One command: written whole, waited for until it has left the port, and
  // for the master module its answer checked.
  ExitCode Send(const CommandLine& line);

  // Runs the event loop for `ms`.
  static void Pause(int ms);

 private:
  QTextStream& out_;
  QTextStream& err_;
  QtSerialPort port_;
  SerialLink link_;
  bool lost_ = false;
};

// A broadcast of 'C', 'L' or 'A' needs --yes; the question when it is missing.
std::optional<QString> UnconfirmedBroadcast(const CommandLine& line, bool yes);

}  // namespace ledcfg::cli
