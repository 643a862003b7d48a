// SPDX-License-Identifier: MIT
#include "cli/simulator.h"

namespace ledcfg::cli {

// Refuses to simulate on Windows: Unsupported returns a reason where the POSIX build returns
// nullopt, and Start fails, so the other methods have nothing to read, write or remove.
std::optional<QString> Simulator::Unsupported() {
  return QStringLiteral(
      "simulate needs a pseudo-terminal, which Windows does not have: use a virtual "
      "null-modem pair (such as com0com) with a terminal on its far end, or the Linux build");
}

bool Simulator::Start(const QString&) { return false; }

QByteArray Simulator::ReadAll() { return {}; }

void Simulator::Answer(const QByteArray&) {}

void Simulator::Close() {}

void Simulator::RemoveOwnLink() {}

}  // namespace ledcfg::cli
