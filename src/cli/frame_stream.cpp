#include "cli/frame_stream.h"

#include "protocol/frame_decoder.h"

namespace ledcfg::cli {

QList<FrameStream::Piece> FrameStream::Feed(const QByteArray& bytes) {
  QList<Piece> pieces;
  pending_ += bytes;
  Take(pieces);
  return pieces;
}

QList<FrameStream::Piece> FrameStream::Flush() {
  QList<Piece> pieces;
  // A frame whose check byte is wrong is still a whole frame ('W' waits for a
  // check byte that confirms its end mark, and gets none).
  if (!pending_.isEmpty()) {
    const bool whole = DecodeFrame(pending_).frame.has_value();
    pieces.append({whole ? Piece::Kind::kFrame : Piece::Kind::kIncomplete, pending_});
  }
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

TimedFrameStream::TimedFrameStream(Handler handler, TakeIn take_in, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), take_in_(std::move(take_in)) {
  silence_.setSingleShot(true);
  silence_.setInterval(kSilenceMs);
  connect(&silence_, &QTimer::timeout, this, &TimedFrameStream::OnSilence);
}

void TimedFrameStream::OnSilence() {
  // Taking bytes in may feed them here at once (a port that announces them
  // as it reads): that was no silence either.
  fed_ = false;
  const QByteArray more = take_in_();
  if (!more.isEmpty()) return Feed(more);
  if (!fed_) handler_(stream_.Flush());
}

void TimedFrameStream::Feed(const QByteArray& bytes) {
  fed_ = true;
  handler_(stream_.Feed(bytes));
  if (stream_.HasPending()) {
    silence_.start();
  } else {
    silence_.stop();
  }
}

}  // namespace ledcfg::cli
