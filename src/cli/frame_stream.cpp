// SPDX-License-Identifier: MIT
#include "cli/frame_stream.h"

#include "protocol/frame_decoder.h"

namespace ledcfg::cli {
namespace {

using Kind = FrameStream::Piece::Kind;

// A frame ended early is still a frame when it reads back whole: a 'W' whose
// check byte is wrong waits for one that confirms its end mark, and gets none.
Kind Ended(QByteArrayView bytes) {
  return DecodeFrame(bytes).frame ? Kind::kFrame : Kind::kIncomplete;
}

// What is shown of a frame too long to keep.
constexpr qsizetype kTooLongShown = 16;

}  // namespace

QString TooLongProblem() {
  return QStringLiteral("too long: no end mark in its first %1 bytes").arg(LongestFrame());
}

QList<FrameStream::Piece> FrameStream::Feed(QByteArrayView bytes) {
  QList<Piece> pieces;
  pending_ += bytes;
  Take(pieces);
  return pieces;
}

QList<FrameStream::Piece> FrameStream::Flush() {
  QList<Piece> pieces;
  if (!pending_.isEmpty()) pieces.append({Ended(pending_), pending_});
  pending_.clear();
  skipping_ = false;
  return pieces;
}

void FrameStream::Noise(QList<Piece>& pieces, QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size(); i += kNoisePiece) {
    pieces.append({Kind::kNoise,
                   bytes.sliced(i, qMin<qsizetype>(kNoisePiece, bytes.size() - i)).toByteArray()});
  }
}

void FrameStream::Take(QList<Piece>& pieces) {
  // Worked through by position and cut once, so that a long burst costs no
  // more than its length.
  const QByteArrayView all(pending_);
  qsizetype at = 0;
  qsizetype noise_from = -1;
  auto end_noise = [&] {
    if (noise_from < 0) return;
    Noise(pieces, all.sliced(noise_from, at - noise_from));
    noise_from = -1;
  };
  while (at < all.size()) {
    // The rest of a frame too long to keep goes up to its end mark, or to the
    // byte where the next frame begins.
    if (skipping_) {
      const quint8 byte = quint8(all[at]);
      if (byte >= 0x80) {
        skipping_ = false;
      } else {
        ++at;
        skipping_ = byte != 0x1A;
      }
      continue;
    }
    const FrameStart start = FindFrame(all.sliced(at));
    if (start.kind == FrameStart::Kind::kNotAFrame) {
      if (noise_from < 0) noise_from = at;
      ++at;
      continue;
    }
    end_noise();
    if (start.kind == FrameStart::Kind::kIncomplete) break;
    if (start.kind == FrameStart::Kind::kTooLong) {
      pieces.append({Kind::kTooLong, all.sliced(at, kTooLongShown).toByteArray()});
      at += start.length;
      skipping_ = true;
      continue;
    }
    const QByteArrayView bytes = all.sliced(at, start.length);
    pieces.append({start.kind == FrameStart::Kind::kFrame ? Kind::kFrame : Ended(bytes),
                   bytes.toByteArray()});
    at += start.length;
  }
  end_noise();
  pending_.remove(0, at);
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

void TimedFrameStream::Finish() {
  silence_.stop();
  handler_(stream_.Flush());
}

}  // namespace ledcfg::cli
