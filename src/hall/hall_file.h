// SPDX-License-Identifier: MIT
// A hall's file as it is opened to be sent: read once into the program's
// own copy, known as a batch file, a sheet or a workbook, its encoding
// decided, and its commands ready to be read, checked and read again.
#pragma once

#include <QIODevice>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <variant>

#include "hall/batch_file.h"
#include "hall/batch_source.h"
#include "protocol/commands.h"

namespace ledcfg {

struct HallOptions {
  BatchEncoding encoding = BatchEncoding::kFound;
  bool sheet = false;                    // a sheet whatever its name
  const CommandSpec* command = nullptr;  // every row's, for a sheet without a command column
  bool yes = false;                      // frames to every device confirmed for the whole file
  QString sheet_name;                    // a workbook's worksheet; empty: its first
};

struct OpenedHall {
  std::unique_ptr<QTemporaryFile> copy;
  std::unique_ptr<BatchSource> commands;  // reads `copy`
};

// Why a file cannot be sent at all.
struct HallRefusal {
  enum class Kind {
    kUnreadable,  // the file does not open: "cannot read hall.txt: ..."
    kWhole,       // a sentence of the whole file: "hall.txt: larger than 4 MiB, ..."
    kInside,      // a line or row of it: "hall.csv: row 3, column text: ..."
  };
  QString text;
  Kind kind;
};

// The file at `path`, or the standard input `source` already open for "-",
// as send --file takes it; `shown` names it in messages.
[[nodiscard]] std::variant<OpenedHall, HallRefusal> OpenHall(const QString& path, QIODevice* source,
                                                             const QString& shown,
                                                             const HallOptions& options);

}  // namespace ledcfg
