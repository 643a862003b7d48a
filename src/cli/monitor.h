// Watching a live bus: every frame on the line, decoded as it completes,
// for people (one line each) or for tools (one JSON object each). It only
// listens; nothing is ever written to the line.
#pragma once

#include <QFile>
#include <QMap>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include "cli/frame_stream.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"

namespace ledcfg::cli {

struct MonitorOptions {
  bool raw = false;   // each frame's hex too
  bool json = false;  // JSON objects instead of lines
  QString log_path;   // the same lines appended to this file
};

class Monitor : public QObject {
  Q_OBJECT

 public:
  Monitor(const QString& port, MonitorOptions options, QTextStream& out, QTextStream& err);

  // Opens the port (and the log); says why not when it cannot.
  bool Start();
  // Frames per command, bad check bytes, bad and cut frames, noise bytes.
  void PrintSummary();

 private:
  Monitor(PortArgument port, MonitorOptions options, QTextStream& out, QTextStream& err);
  void Report(const QList<FrameStream::Piece>& pieces);
  void ReportNoise();
  void Emit(const QString& kind, const QString& text, QJsonObject json, const QByteArray& bytes);
  void Write(const QString& line);

  MonitorOptions options_;
  QTextStream& out_;
  QTextStream& err_;
  QtSerialPort port_;
  SerialLink link_;
  int number_;
  TimedFrameStream stream_;
  QFile log_file_;
  QTextStream log_;
  QByteArray noise_;  // of the current burst, shown as one line
  QTimer noise_silence_;

  QMap<QChar, int> frames_;
  int bad_checks_ = 0;
  int bad_frames_ = 0;
  int cut_frames_ = 0;
  qint64 noise_bytes_ = 0;
};

}  // namespace ledcfg::cli
