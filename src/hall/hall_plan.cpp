// SPDX-License-Identifier: MIT
#include "hall/hall_plan.h"

#include "protocol/line.h"

namespace ledcfg {

// Reads a source into a plan and adds up the time that sending it takes. Commands add to that
// time, problems become entries that add none, and items with an empty message are dropped.
qint64 TimeOnTheLineMs(const CheckedCommand& command, int reply_wait_ms) {
  return LineTimeMs(command.built.frame.size()) +
         (SpecOf(command.command).awaits_reply ? reply_wait_ms : 0);
}

qint64 AddedMs(int before, const CheckedCommand& command, int gap_ms, int reply_wait_ms) {
  return (before > 0 ? gap_ms : 0) + TimeOnTheLineMs(command, reply_wait_ms);
}

HallPlan PlanHall(BatchSource& source, int gap_ms, int reply_wait_ms) {
  HallPlan plan;
  plan.gap_ms = gap_ms;
  plan.reply_wait_ms = reply_wait_ms;
  while (std::optional<BatchSource::Item> item = source.Next()) {
    if (auto* command = std::get_if<CheckedCommand>(&item->command)) {
      // Must run before the count goes up, so that the first command adds no gap: three commands
      // of 20 ms with a 50 ms gap make 20 + 70 + 70 = 160.
      plan.total_ms += AddedMs(plan.commands, *command, gap_ms, reply_wait_ms);
      ++plan.commands;
      plan.entries.append({item->where, item->place, item->number, std::move(*command), {}});
    } else if (const QString& problem = std::get<QString>(item->command); !problem.isEmpty()) {
      ++plan.problems;
      plan.entries.append({item->where, item->place, item->number, std::nullopt, problem});
    }
    if (item->ends) break;
  }
  return plan;
}

}  // namespace ledcfg
