// SPDX-License-Identifier: MIT
// The commands of a batch as send --file takes them, whatever the file's
// form: each with where it stands, read from the program's own copy once
// to check them all and again to send them.
#pragma once

#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "hall/arguments.h"
#include "hall/batch_file.h"

namespace ledcfg {

class BatchSource {
 public:
  virtual ~BatchSource() = default;

  struct Item {
    QString where;  // before what is said of it: "hall.txt:3: "
    QString place;  // in a sentence: "line 3"
    // The command, or what is wrong with it; an empty message for what holds
    // no command (a comment, an empty line).
    std::variant<CheckedCommand, QString> command;
    // The source cannot be read on from here: the message says why.
    bool ends = false;
    int number = 0;  // its line or row, as `place` says it
  };
  // Back to the first command; false when the copy cannot be read again.
  [[nodiscard]] virtual bool Rewind() = 0;
  // The next item, or nothing at the end.
  virtual std::optional<Item> Next() = 0;
  // What it is, for people: the encoding of its text ("UTF-8"), or "xlsx".
  virtual QString Form() const = 0;
};

// The lines of a batch file in `encoding` (`found`: found, not given).
std::unique_ptr<BatchSource> BatchFileSource(QIODevice& copy, const QString& path,
                                             BatchEncoding encoding, bool found, bool yes);

}  // namespace ledcfg
