// SPDX-License-Identifier: MIT
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "serial/end_requests.h"

namespace ledcfg {
namespace {

HANDLE done = nullptr;

// Called on a thread of its own: the request is handed to the event loop.
// Windows ends the process once the handler returns from a close event, so
// that one waits until the program has tidied up.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  MarkEndRequested();
  QMetaObject::invokeMethod(
      qApp, [] { NoteEndRequest(); }, Qt::QueuedConnection);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) WaitForSingleObject(done, 4000);
  return TRUE;
}

}  // namespace

bool CatchEndRequests() {
  if (done) return true;
  done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return done && SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndDone() {
  if (done) SetEvent(done);
}

}  // namespace ledcfg
