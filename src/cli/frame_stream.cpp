#include "cli/frame_stream.h"

#include "protocol/frame_decoder.h"

namespace ledcfg::cli {

QList<FrameStream::Piece> FrameStream::Feed(const QByteArray& bytes, qint64 now_ms) {
  QList<Piece> pieces;
  if (!pending_.isEmpty() && now_ms - last_ms_ > kSilenceMs) pieces = Flush();
  last_ms_ = now_ms;
  pending_ += bytes;
  Take(pieces);
  return pieces;
}

QList<FrameStream::Piece> FrameStream::Flush() {
  QList<Piece> pieces;
  if (!pending_.isEmpty()) pieces.append({Piece::Kind::kIncomplete, pending_});
  pending_.clear();
  return pieces;
}

void FrameStream::Take(QList<Piece>& pieces) {
  while (!pending_.isEmpty()) {
    const FrameStart start = FindFrame(pending_);
    if (start.kind == FrameStart::Kind::kIncomplete) return;
    if (start.kind == FrameStart::Kind::kFrame) {
      pieces.append({Piece::Kind::kFrame, pending_.left(start.length)});
      pending_.remove(0, start.length);
      continue;
    }
    // Noise runs up to the next byte a frame could start with.
    qsizetype next = 1;
    while (next < pending_.size() &&
           FindFrame(QByteArrayView(pending_).sliced(next)).kind == FrameStart::Kind::kNotAFrame) {
      ++next;
    }
    pieces.append({Piece::Kind::kNoise, pending_.left(next)});
    pending_.remove(0, next);
  }
}

}  // namespace ledcfg::cli
