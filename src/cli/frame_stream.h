// SPDX-License-Identifier: MIT
// The bytes of a line, split into frames as they arrive: by the protocol's
// own marks and by silences on the line. A silence ends a frame, so a frame
// cut short (an adapter pulled, a sender reset) never swallows the next one;
// nor does a byte that only the start of a frame can be. What is kept is one
// frame's beginning at most, whatever comes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace ledcfg::cli {

// At 9600 bit/s a byte takes about 1 ms, and a sender writes a frame in one go,
// byte after byte. The longest gap inside a frame comes from USB adapters,
// which pass received bytes on every 16 ms at most, and from scheduling; 50 ms
// is three such periods and still far less than the time between two commands.
inline constexpr int kSilenceMs = 50;

// The problem code of a frame's beginning past the longest frame there is,
// and its text.
inline constexpr char kTooLongCode[] = "too-long";
QString TooLongProblem();

// Bytes that start no frame are told in pieces of at most this many.
inline constexpr int kNoisePiece = 64;

class FrameStream {
 public:
  struct Piece {
    enum class Kind {
      kFrame,       // a whole frame by the protocol's marks (it may still read back bad)
      kNoise,       // bytes that start no frame
      kIncomplete,  // a frame's beginning, ended by a silence or by the next frame
      kTooLong,     // a frame's beginning past the longest frame: its first bytes
    };
    Kind kind;
    QByteArray bytes;
  };

  // Bytes as they came in.
  QList<Piece> Feed(QByteArrayView bytes);
  // The line has been silent for kSilenceMs: the pending bytes are cut short,
  // and what is left of a frame too long to keep has ended.
  QList<Piece> Flush();
  bool HasPending() const { return !pending_.isEmpty() || skipping_; }

 private:
  void Take(QList<Piece>& pieces);
  void Noise(QList<Piece>& pieces, QByteArrayView bytes);

  QByteArray pending_;
  // The rest of a frame too long to keep is passed over up to its end.
  bool skipping_ = false;
};

// A FrameStream fed as bytes come in, the silence that ends a frame timed by
// the event loop. A program that was busy for a while (its output blocked,
// say) has bytes waiting that came in meanwhile: that was no silence. So when
// the time is up, what the line has received is taken in first, and only a
// line with nothing more ends the frame.
class TimedFrameStream : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const QList<FrameStream::Piece>&)>;
  // Bytes received and not yet fed, taken in from the line at that moment.
  using TakeIn = std::function<QByteArray()>;
  TimedFrameStream(Handler handler, TakeIn take_in, QObject* parent = nullptr);

  void Feed(const QByteArray& bytes);
  // The line is gone or the program ends: what is pending is cut short now.
  void Finish();

 private:
  void OnSilence();

  Handler handler_;
  TakeIn take_in_;
  FrameStream stream_;
  QTimer silence_;
  bool fed_ = false;
};

}  // namespace ledcfg::cli
