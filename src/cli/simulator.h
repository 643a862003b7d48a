// A simulated bus on a pseudo-terminal: it stands for the screens and the
// master module, prints every frame it takes, and answers 'R' and 'E' as the
// module would. POSIX only.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include "cli/frame_stream.h"

class QSocketNotifier;

namespace ledcfg::cli {

class Simulator : public QObject {
  Q_OBJECT

 public:
  Simulator(int channel, QTextStream& out, QTextStream& err);
  ~Simulator() override;

  // Opens the pseudo-terminal, prints its device path first, and makes
  // `link_path` (when given) a symbolic link to it. A path that is there
  // already is refused, unless it is a link to nothing (left by a run that
  // crashed); at the end the link goes only if it is still this one's own.
  bool Start(const QString& link_path);

 private:
  QByteArray ReadAll();
  void OnReadable();
  void Report(const QList<FrameStream::Piece>& pieces);
  void Take(const QByteArray& frame);
  bool OwnsLink() const;

  int channel_;
  QTextStream& out_;
  QTextStream& err_;
  int master_ = -1;
  int slave_ = -1;
  QString link_path_;
  QString device_;
  QSocketNotifier* notifier_ = nullptr;
  TimedFrameStream stream_;
};

}  // namespace ledcfg::cli
