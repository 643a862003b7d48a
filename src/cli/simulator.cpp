#include "cli/simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include "cli/frame_text.h"
#include "protocol/envelope.h"
#include "protocol/frame_decoder.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace ledcfg::cli {
namespace {

// A frame's bytes arrive together; what waits longer than this is cut short.
constexpr int kIdleMs = 300;

#ifdef Q_OS_UNIX
int quit_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(quit_pipe[1], &byte, 1);
}
#endif

}  // namespace

Simulator::Simulator(int channel, QTextStream& out, QTextStream& err)
    : channel_(channel), out_(out), err_(err) {
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleMs);
  connect(&idle_, &QTimer::timeout, this, &Simulator::DropIncomplete);
}

Simulator::~Simulator() {
  if (!link_path_.isEmpty()) QFile::remove(link_path_);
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
  const QString device = QString::fromLocal8Bit(ptsname(master_));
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
    if (existing.exists() && !existing.isSymLink()) {
      err_ << link_path << " exists and is not a symbolic link" << Qt::endl;
      return false;
    }
    QFile::remove(link_path);
    if (!QFile::link(device, link_path)) {
      err_ << "cannot make " << link_path << Qt::endl;
      return false;
    }
    link_path_ = link_path;
  }
  out_ << device << Qt::endl;
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &Simulator::OnReadable);
  return true;
#else
  Q_UNUSED(link_path);
  err_ << "simulate needs a POSIX system" << Qt::endl;
  return false;
#endif
}

void Simulator::OnReadable() {
#ifdef Q_OS_UNIX
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(master_, buffer, sizeof buffer)) > 0) pending_.append(buffer, n);
  TakeFrames();
#endif
}

void Simulator::TakeFrames() {
  while (!pending_.isEmpty()) {
    const FrameStart start = FindFrame(pending_);
    if (start.kind == FrameStart::Kind::kIncomplete) {
      idle_.start();
      return;
    }
    if (start.kind == FrameStart::Kind::kNotAFrame) {
      qsizetype next = 1;
      while (next < pending_.size() && FindFrame(QByteArrayView(pending_).sliced(next)).kind ==
                                           FrameStart::Kind::kNotAFrame) {
        ++next;
      }
      out_ << "noise " << HexLine(pending_.left(next)) << Qt::endl;
      pending_.remove(0, next);
      continue;
    }
    const QByteArray frame = pending_.left(start.length);
    pending_.remove(0, start.length);
    const DecodeOutcome decoded = DecodeFrame(frame);
    if (!decoded.frame) {
      out_ << "bad frame (" << decoded.problem << ") " << HexLine(frame) << Qt::endl;
      continue;
    }
    out_ << DescribeFrameOnOneLine(*decoded.frame) << Qt::endl;
    const Command command = decoded.frame->command;
    if (command != Command::kMasterRead && command != Command::kMasterWrite) continue;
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
  idle_.stop();
}

void Simulator::DropIncomplete() {
  if (pending_.isEmpty()) return;
  out_ << "incomplete " << HexLine(pending_) << Qt::endl;
  pending_.clear();
}

bool QuitOnSignals() {
#ifdef Q_OS_UNIX
  if (pipe(quit_pipe) != 0) return false;
  auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
#else
  return false;
#endif
}

}  // namespace ledcfg::cli
