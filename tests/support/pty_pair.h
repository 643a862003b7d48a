// SPDX-License-Identifier: MIT
// A pseudo-terminal pair standing in for the serial line: the program opens
// the device end like any serial port, the test reads and writes the far end.
#pragma once

#include <termios.h>

#include <QByteArray>
#include <QString>

namespace ledcfg::testing {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool valid() const { return master_ >= 0; }
  // The device a serial port opens, such as /dev/pts/4.
  QString device() const { return device_; }

  // Bytes onto the line from the far end, waiting while the line is full;
  // false if the program took nothing for 20 s.
  bool Write(const QByteArray& bytes);
  // What arrived at the far end: waits, running the event loop, until `count`
  // bytes are there or `timeout_ms` has passed (room for a loaded machine:
  // it ends as soon as the bytes are there).
  QByteArray Read(int count, int timeout_ms = 20000);
  // Everything that has arrived by now, waiting for nothing: for when what
  // sent it has ended, or could not have sent.
  QByteArray ReadNow();
  // The far end's descriptor, for readers of their own (non-blocking).
  int far_end() const { return master_; }
  // The line settings the program gave the device, read from the terminal's
  // own side: what a UART would be set to.
  termios LineSettings() const;
  // The far end vanishes, as when an adapter is pulled out.
  void CloseFarEnd();
  // Bytes that came from the far end and that no program has read yet.
  int WaitingAtDevice() const;
  // Whether a program opened the device as a serial port: it set 9600 bit/s.
  bool OpenedAt9600() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  QString device_;
};

}  // namespace ledcfg::testing
