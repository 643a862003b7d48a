// SPDX-License-Identifier: MIT
// What the master module answers to 'R' and 'E', and how it is read.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace ledcfg {

// How long the module is given to answer before its reply is read.
inline constexpr int kReplyWaitMs = 500;
// The module's answer is looked at through a buffer of this size; more is dropped.
inline constexpr int kReplyBufferSize = 21;
// Fewer bytes than this count as no answer at all.
inline constexpr int kMinReplyBytes = 4;

struct MasterReply {
  enum class Outcome { kChannel, kNoReply, kBadData };
  Outcome outcome;
  int channel = 0;  // 0..99, for kChannel
  // Exactly the frame sent came back, and nothing more: read as an answer
  // (a module may answer with the same bytes), but an adapter that hears
  // its own transmission gives the same.
  bool only_the_frame_sent = false;
};

// Position 2 must be 'R' and positions 3 and 4 ASCII digits; nothing else is
// examined. `sent` is the frame the reply answers: an adapter that hears its
// own transmission gives that frame back first, and what follows it is the
// module's answer.
[[nodiscard]] MasterReply CheckMasterReply(QByteArrayView received, QByteArrayView sent = {});

// The operator's message for a reply without a channel.
QString ReplyErrorText(MasterReply::Outcome outcome);

}  // namespace ledcfg
