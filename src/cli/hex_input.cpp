// SPDX-License-Identifier: MIT
#include "cli/hex_input.h"

#include "hall/frame_text.h"

namespace ledcfg::cli {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// A waiting half byte is what makes the count odd. digits_ starts again at each silence, so the
// number told is that of the current capture.
QString HexInput::Pair() {
  if (half_ < 0) return {};
  return QStringLiteral("an odd number of hex digits (%1): each byte is two").arg(digits_);
}

QString HexInput::Feed(QByteArrayView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      // A line with nothing on it after digits: what came so far was one capture.
      if (line_blank_ && after_digits_) {
        if (const QString odd = Pair(); !odd.isEmpty()) return odd;
        bytes_(pending_);
        pending_.clear();
        silence_();
        after_digits_ = false;
        digits_ = 0;
      }
      line_blank_ = true;
      continue;
    }
    if (IsSpace(c)) continue;
    const int value = HexValue(c);
    if (value < 0) {
      bytes_(pending_);
      pending_.clear();
      return QStringLiteral("not hex bytes: %1")
          .arg(QuoteInput(
              QString::fromUtf8(text.sliced(i, qMin<qsizetype>(4, text.size() - i))).left(1)));
    }
    line_blank_ = false;
    after_digits_ = true;
    ++digits_;
    if (half_ < 0) {
      half_ = value;
      continue;
    }
    // The first digit waits in half_, also across calls, so input may be cut between the two: '8'
    // then '1' gives 0x81.
    pending_ += char(half_ << 4 | value);
    half_ = -1;
    any_bytes_ = true;
  }
  bytes_(pending_);
  pending_.clear();
  return {};
}

QString HexInput::End() { return Pair(); }

}  // namespace ledcfg::cli
