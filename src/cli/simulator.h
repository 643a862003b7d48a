// SPDX-License-Identifier: MIT
// A simulated bus on a pseudo-terminal: it stands for the screens and the
// master module, prints every frame it takes, and answers 'R' and 'E' as the
// module would. Only where the system has pseudo-terminals.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <optional>

#include "cli/frame_stream.h"
#include "cli/output.h"
#include "protocol/vocabulary.h"

class QSocketNotifier;

namespace ledcfg::cli {

// The channel the simulated master module holds at the start: the window's
// start-up channel, so that a read shows no change.
constexpr int DecimalOf(const char16_t* digits) {
  int number = 0;
  for (; *digits; ++digits) number = number * 10 + (*digits - u'0');
  return number;
}
inline constexpr int kSimulatedChannel = DecimalOf(StartUpOf(Field::kChannel));

class Simulator : public QObject {
  Q_OBJECT

 public:
  Simulator(int channel, Output& out, QTextStream& err);
  ~Simulator() override;

  // Why this system cannot have a simulated bus, where it cannot.
  static std::optional<QString> Unsupported();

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
  void Answer(const QByteArray& reply);
  // Only the link this program made, and only while it is still that one.
  void RemoveOwnLink();
  void Close();

  int channel_;
  Output& out_;
  QTextStream& err_;
  int master_ = -1;  // the pseudo-terminal's two ends
  int slave_ = -1;
  QString link_path_;
  quint64 link_device_ = 0;  // what the system knows the link it made by
  quint64 link_inode_ = 0;
  qint64 link_made_ns_ = 0;
  QString device_;
  QSocketNotifier* notifier_ = nullptr;
  TimedFrameStream stream_;
};

}  // namespace ledcfg::cli
