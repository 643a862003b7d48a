// SPDX-License-Identifier: MIT
// The plan of sending a hall, as the window and send --file both follow
// it: every command checked before anything is sent, each frame written
// whole and waited for until it is on the line, the master module's answer
// awaited, and a gap before the next frame so that each device takes its
// frame in.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "hall/arguments.h"
#include "hall/batch_source.h"

namespace ledcfg {

// Between the frames of a batch, unless --gap says otherwise: each device
// takes its frame in before the next one comes.
inline constexpr int kFrameGapMs = 50;
inline constexpr int kLongestGapMs = 60000;
// A radio master module far away may need more than the window's wait.
inline constexpr int kLongestReplyWaitMs = 60000;

// How long a command keeps the line: its frame, and the master module's
// answer where one is awaited.
qint64 TimeOnTheLineMs(const CheckedCommand& command, int reply_wait_ms);

// What one more command adds to a hall's time after `before` commands: the
// gap before it (none before the first) and its time on the line.
qint64 AddedMs(int before, const CheckedCommand& command, int gap_ms, int reply_wait_ms);

// A hall's file read and checked whole: its commands, in order, and what is
// wrong where, each as the source says it.
struct HallPlan {
  struct Entry {
    QString where;  // "hall.txt:3: "
    QString place;  // "line 3"
    int number;     // 3
    std::optional<CheckedCommand> command;
    QString problem;  // for an entry without a command
  };
  QList<Entry> entries;  // without comments and empty lines
  int commands = 0;
  int problems = 0;
  // From the first frame written until the last is on the line.
  qint64 total_ms = 0;
  int gap_ms = kFrameGapMs;
  int reply_wait_ms = 0;
};

// Reads `source` to its end: a source that cannot be read on (a line that
// is not text) ends with that line's problem.
HallPlan PlanHall(BatchSource& source, int gap_ms, int reply_wait_ms);

}  // namespace ledcfg
