// SPDX-License-Identifier: MIT
// The program asked to end from outside: Ctrl-C, SIGTERM, or SIGHUP (its
// terminal closed); on Windows the console's Ctrl-C, Ctrl-Break and close
// events. Each is taken in by the event loop instead of ending the process
// on the spot, so that the port is closed, its lock file removed and what
// the program made tidied up, as when its window is closed.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

namespace ledcfg {

// Catches the requests from here on; false when the system refused.
bool CatchEndRequests();

// Whether one came; safe to ask anywhere, also while the event loop waits.
bool EndRequested();
// How many came: a second one asks for more haste than the first.
int EndRequests();

// `then` runs in the event loop, in `context`'s thread, when one comes.
QMetaObject::Connection OnEndRequested(QObject* context, std::function<void()> then);

// The program has tidied up: on Windows the console's close event waits for this.
void EndDone();

// For the system's own half: a request has come (safe from any thread and
// from a signal handler), and then, from the event loop, that it is heard.
void MarkEndRequested();
void NoteEndRequest();

}  // namespace ledcfg
