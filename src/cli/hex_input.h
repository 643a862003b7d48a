// SPDX-License-Identifier: MIT
// Captured frames typed or piped in as hex: the bytes as they come, and a
// blank line between two captures, which stands for a silence on the line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace ledcfg::cli {

class HexInput {
 public:
  using Bytes = std::function<void(const QByteArray& bytes)>;
  using Silence = std::function<void()>;
  HexInput(Bytes bytes, Silence silence) : bytes_(std::move(bytes)), silence_(std::move(silence)) {}

  // Hex digits with any white space between them; what is wrong with them,
  // or empty. What came before a fault has been handed on.
  QString Feed(QByteArrayView text);
  // The input is over.
  QString End();
  bool any_bytes() const { return any_bytes_; }

 private:
  QString Pair();

  Bytes bytes_;
  Silence silence_;
  QByteArray pending_;         // bytes not yet handed on
  int half_ = -1;              // the first digit of a byte, where one is waiting
  qint64 digits_ = 0;          // since the input began or the last blank line
  bool line_blank_ = true;     // the line so far holds no digit
  bool after_digits_ = false;  // digits came since the last silence
  bool any_bytes_ = false;
};

}  // namespace ledcfg::cli
