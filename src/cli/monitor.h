// SPDX-License-Identifier: MIT
// Watching a live bus: every frame on the line, decoded as it completes,
// for people (one line each), for tools (one JSON object each) or as a
// sheet (one row each, which send --file takes again). It only
// listens; nothing is ever written to the line.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include "cli/frame_stream.h"
#include "cli/log_file.h"
#include "cli/output.h"
#include "cli/programs.h"
#include "serial/device_port.h"
#include "serial/port_names.h"
#include "serial/port_watch.h"
#include "serial/serial_link.h"

namespace ledcfg::cli {

struct MonitorOptions {
  bool raw = false;     // each frame's hex too
  bool json = false;    // JSON objects instead of lines
  bool csv = false;     // a sheet that send --file takes again
  bool follow = false;  // a lost port is waited for, not the end
  QString log_path;     // the same lines appended to this file
};

class Monitor : public QObject {
  Q_OBJECT

 public:
  Monitor(const QString& port, MonitorOptions options, Output& out, QTextStream& err);

  // Opens the log and the port: kOk, or the exit code after it said why
  // not (kUsage for a log that is no file to write to).
  int Start();
  // The opening was given up: the program was asked to end meanwhile.
  bool abandoned() const;
  // The end: a frame still arriving is cut short and counted, and the summary
  // printed (frames per command, bad check bytes, bad and cut frames, noise
  // bytes, and with --follow the losses and the time away). Gives `code`, or
  // 1 when the summary could not be written.
  int Finish(int code);

 signals:
  // It cannot go on: the port is lost (without --follow), or its output or
  // log takes no more. It has said why.
  void Ended(int code);

 private:
  Monitor(PortArgument port, MonitorOptions options, Output& out, QTextStream& err);
  void Report(const QList<FrameStream::Piece>& pieces);
  void ReportNoise(bool all);
  void Emit(const QString& kind, const QString& text, QJsonObject json, QByteArrayView bytes);
  void Write(const QString& line);
  // False once the log takes no more; it has said why.
  bool WriteLog(const QString& text);
  // With --follow, a port not there at the start: false where nothing may
  // bring it (held by another program, a pseudo-terminal's name).
  bool AwaitAtStart();
  void SayWaiting();
  void OnLost();
  void OnBack(const QString& device, bool moved);
  // Bytes that make no frame came in: after a stretch of nothing else, the
  // hint that the line's speed or wiring is off, once a stretch.
  void NoFrame();

  MonitorOptions options_;
  Output& out_;
  QTextStream& err_;
  DevicePort port_;
  SerialLink link_;
  int number_;
  TimedFrameStream stream_;
  PortWatch watch_;
  LogFile log_;
  bool logging_ = false;
  bool ended_ = false;
  bool waiting_at_start_ = false;  // identity_ is learned once it opens
  QByteArray noise_;               // told in lines of at most kNoisePiece bytes
  QTimer noise_silence_;
  PortIdentity identity_;  // of the adapter, as it was opened

  QMap<QChar, int> frames_;
  int bad_checks_ = 0;
  int bad_frames_ = 0;
  int cut_frames_ = 0;
  qint64 noise_bytes_ = 0;
  int losses_ = 0;
  qint64 away_ms_ = 0;
  QElapsedTimer away_;
  QElapsedTimer without_frames_;  // since the first bytes after the last frame
  bool hinted_ = false;
  int hints_ = 0;
};

// Bytes that keep arriving without a frame for this long are no chance.
inline constexpr int kNoFramesHintMs = 10000;

}  // namespace ledcfg::cli
