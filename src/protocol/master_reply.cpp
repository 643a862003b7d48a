// SPDX-License-Identifier: MIT
#include "protocol/master_reply.h"

#include <array>

#include "protocol/messages.h"

namespace ledcfg {
namespace {

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

MasterReply CheckPositions(QByteArrayView received) {
  if (received.size() < kMinReplyBytes) return {MasterReply::Outcome::kNoReply};
  // Zero-filled because a four-byte reply passes the length test but has no position 4. The 0 left
  // there is no digit, so such a reply ends as kBadData.
  std::array<char, kReplyBufferSize> buffer{};
  const qsizetype kept = qMin<qsizetype>(received.size(), kReplyBufferSize);
  for (qsizetype k = 0; k < kept; ++k) buffer[k] = received[k];
  if (buffer[2] != 'R' || !IsDigit(buffer[3]) || !IsDigit(buffer[4])) {
    return {MasterReply::Outcome::kBadData};
  }
  return {MasterReply::Outcome::kChannel, (buffer[3] - '0') * 10 + (buffer[4] - '0')};
}

}  // namespace

MasterReply CheckMasterReply(QByteArrayView received, QByteArrayView sent) {
  // The isEmpty() test matters because every array starts with an empty one: an empty reply to an
  // empty `sent` would otherwise be flagged as an echo.
  const bool echoed = !sent.isEmpty() && received.startsWith(sent);
  const bool only_echo = echoed && received.size() == sent.size();
  // The echo is cut off only when more bytes follow. An echo followed by three bytes or fewer
  // therefore counts as kNoReply.
  MasterReply reply =
      CheckPositions(echoed && !only_echo ? received.sliced(sent.size()) : received);
  reply.only_the_frame_sent = only_echo;
  return reply;
}

QString ReplyErrorText(MasterReply::Outcome outcome) {
  return Text(outcome == MasterReply::Outcome::kNoReply ? Message::kNoReply : Message::kBadReply);
}

}  // namespace ledcfg
