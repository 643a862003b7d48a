// SPDX-License-Identifier: MIT
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "serial/end_requests.h"

namespace ledcfg {
namespace {

int wake_pipe[2] = {-1, -1};

// A handler may do next to nothing: it wakes the event loop through a pipe.
void OnSignal(int) {
  MarkEndRequested();
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
}

}  // namespace

bool CatchEndRequests() {
  if (wake_pipe[0] >= 0) return true;
  if (pipe(wake_pipe) != 0) return false;
  auto* notifier = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(wake_pipe[0], &byte, 1);
    NoteEndRequest();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

void EndDone() {}

}  // namespace ledcfg
