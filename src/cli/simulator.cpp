#include "cli/simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include "cli/frame_text.h"
#include "protocol/envelope.h"
#include "protocol/frame_decoder.h"

#ifdef Q_OS_UNIX
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace ledcfg::cli {
namespace {}  // namespace

Simulator::Simulator(int channel, QTextStream& out, QTextStream& err)
    : channel_(channel),
      out_(out),
      err_(err),
      stream_([this](const QList<FrameStream::Piece>& pieces) { Report(pieces); },
              [this] { return ReadAll(); }) {}

Simulator::~Simulator() {
  if (OwnsLink()) QFile::remove(link_path_);
#ifdef Q_OS_UNIX
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
#endif
}

bool Simulator::Start(const QString& link_path) {
#ifdef Q_OS_UNIX
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    err_ << "cannot open a pseudo-terminal" << Qt::endl;
    return false;
  }
  device_ = QString::fromLocal8Bit(ptsname(master_));
  // Held open so the line stays up between the programs that use it, and raw
  // so that every byte passes unchanged.
  slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  if (!link_path.isEmpty()) {
    const QFileInfo existing(link_path);
    if (existing.exists()) {
      err_ << link_path << " is there already; give another --link" << Qt::endl;
      return false;
    }
    if (existing.isSymLink()) QFile::remove(link_path);  // a link to nothing
    if (::symlink(device_.toLocal8Bit().constData(), link_path.toLocal8Bit().constData()) != 0) {
      err_ << "cannot make " << link_path << ": " << strerror(errno) << Qt::endl;
      return false;
    }
    link_path_ = link_path;
  }
  out_ << device_ << Qt::endl;
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &Simulator::OnReadable);
  return true;
#else
  Q_UNUSED(link_path);
  err_ << "simulate needs a POSIX system" << Qt::endl;
  return false;
#endif
}

QByteArray Simulator::ReadAll() {
  QByteArray bytes;
#ifdef Q_OS_UNIX
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(master_, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
#endif
  return bytes;
}

void Simulator::OnReadable() { stream_.Feed(ReadAll()); }

void Simulator::Report(const QList<FrameStream::Piece>& pieces) {
  for (const FrameStream::Piece& piece : pieces) {
    switch (piece.kind) {
      case FrameStream::Piece::Kind::kFrame:
        Take(piece.bytes);
        break;
      case FrameStream::Piece::Kind::kNoise:
        out_ << "noise " << HexLine(piece.bytes) << Qt::endl;
        break;
      case FrameStream::Piece::Kind::kIncomplete:
        out_ << "incomplete " << HexLine(piece.bytes) << Qt::endl;
        break;
    }
  }
}

void Simulator::Take(const QByteArray& frame) {
  const DecodeOutcome decoded = DecodeFrame(frame);
  if (!decoded.frame) {
    out_ << "bad frame (" << decoded.problem << ") " << HexLine(frame) << Qt::endl;
    return;
  }
  out_ << DescribeFrameOnOneLine(*decoded.frame) << Qt::endl;
  const Command command = decoded.frame->command;
  if (command != Command::kMasterRead && command != Command::kMasterWrite) return;
  // A write whose check byte is wrong changes nothing, as on the module.
  if (command == Command::kMasterWrite && decoded.frame->check_ok) {
    channel_ = decoded.frame->number;
  }
  const QByteArray reply = AddressPair(kMasterAddress) + 'R' +
                           QByteArray::number(channel_).rightJustified(2, '0') + kEndMark;
#ifdef Q_OS_UNIX
  [[maybe_unused]] const ssize_t written = ::write(master_, reply.constData(), reply.size());
#endif
  out_ << "  answered " << HexLine(reply) << Qt::endl;
}

bool Simulator::OwnsLink() const {
  if (link_path_.isEmpty()) return false;
  const QFileInfo link(link_path_);
  return link.isSymLink() && link.symLinkTarget() == device_;
}

}  // namespace ledcfg::cli
