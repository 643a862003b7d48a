// SPDX-License-Identifier: MIT
// The file monitor --log appends the bus to. Another user who may write the
// log's folder can put anything under its name, or swap a folder on its way
// for a link, so the log is opened once, as what it is: without following a
// link placed by someone else, without blocking, always appending and never
// emptying what is there. Writes never block either, so that Ctrl-C is
// heard whatever the log's reader does.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace ledcfg::cli {

class LogFile {
 public:
  enum class Opened {
    kOk,
    kRefused,  // something under the name that is no log: a link, a device, …
    kFailed,   // the system would not open it (no such folder, no right)
  };

  LogFile();
  ~LogFile();

  // Opens `path` for appending; `text` gives lines the system's line ends.
  // On anything but kOk, error() names the cause.
  [[nodiscard]] Opened Open(const QString& path, bool text);
  // Nothing was in it when it was opened: a log begun anew.
  bool empty() const;
  // Queues `bytes` and writes what the log takes now; false once the log
  // takes no more (it failed, or its reader left too much unread).
  bool Write(const QByteArray& bytes);
  // Writes what is still queued, as far as the log takes it without
  // waiting; false, with error() saying how much stayed, where it did not.
  bool Close();
  QString error() const { return error_; }

 private:
  struct System;
  std::unique_ptr<System> system_;
  QString error_;
};

}  // namespace ledcfg::cli
