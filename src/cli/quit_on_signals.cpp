#include "cli/quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace ledcfg::cli {
namespace {

#ifdef Q_OS_UNIX
int quit_pipe[2] = {-1, -1};

// A handler may do next to nothing: it wakes the event loop through a pipe.
void OnSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(quit_pipe[1], &byte, 1);
}
#endif

}  // namespace

bool QuitOnSignals() {
#ifdef Q_OS_UNIX
  if (pipe(quit_pipe) != 0) return false;
  auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
#else
  return false;
#endif
}

}  // namespace ledcfg::cli
