// A simulated bus on a pseudo-terminal: it stands for the screens and the
// master module, prints every frame it takes, and answers 'R' and 'E' as the
// module would. POSIX only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

class QSocketNotifier;

namespace ledcfg::cli {

class Simulator : public QObject {
  Q_OBJECT

 public:
  Simulator(int channel, QTextStream& out, QTextStream& err);
  ~Simulator() override;

  // Opens the pseudo-terminal, prints its device path first, and makes
  // `link_path` (when given) a symbolic link to it.
  bool Start(const QString& link_path);

 private:
  void OnReadable();
  void TakeFrames();
  void DropIncomplete();

  int channel_;
  QTextStream& out_;
  QTextStream& err_;
  int master_ = -1;
  int slave_ = -1;
  QString link_path_;
  QSocketNotifier* notifier_ = nullptr;
  QByteArray pending_;
  QTimer idle_;
};

// SIGINT and SIGTERM end the event loop instead of the process, so that
// destructors tidy up.
bool QuitOnSignals();

}  // namespace ledcfg::cli
