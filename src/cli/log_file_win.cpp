// SPDX-License-Identifier: MIT
// Windows gives an ordinary user no links to place in another's way, and a
// file is appended to as it is; what is there is never emptied.
#include <QFile>

#include "cli/log_file.h"

namespace ledcfg::cli {

struct LogFile::System {
  QFile file;
  bool empty = false;
};

LogFile::LogFile() : system_(new System) {}

LogFile::~LogFile() = default;

LogFile::Opened LogFile::Open(const QString& path, bool text) {
  system_->file.setFileName(path);
  QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
  if (text) mode |= QIODevice::Text;
  if (!system_->file.open(mode)) {
    error_ = system_->file.errorString();
    return Opened::kFailed;
  }
  system_->empty = system_->file.size() == 0;
  return Opened::kOk;
}

bool LogFile::empty() const { return system_->empty; }

bool LogFile::Write(const QByteArray& bytes) {
  if (!system_->file.isOpen()) return false;
  if (system_->file.write(bytes) != bytes.size() || !system_->file.flush()) {
    error_ = system_->file.errorString();
    return false;
  }
  return true;
}

bool LogFile::Close() {
  if (!system_->file.isOpen()) return true;
  const bool flushed = system_->file.flush();
  if (!flushed) error_ = system_->file.errorString();
  system_->file.close();
  return flushed;
}

}  // namespace ledcfg::cli
