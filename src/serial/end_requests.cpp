// SPDX-License-Identifier: MIT
#include "serial/end_requests.h"

#include <atomic>

namespace ledcfg {
namespace {

// Counts requests to end and announces them in two steps: a lock-free counter that a signal
// handler may raise, then a signal emitted from the event loop.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

class Requests : public QObject {
  Q_OBJECT

 signals:
  void Came();
};

Requests& Instance() {
  static Requests requests;
  return requests;
}

}  // namespace

bool EndRequested() { return requested.load() > 0; }

int EndRequests() { return requested.load(); }

QMetaObject::Connection OnEndRequested(QObject* context, std::function<void()> then) {
  // Queued: `then` runs later in the event loop of `context`'s thread, not inside the emit.
  return QObject::connect(&Instance(), &Requests::Came, context, std::move(then),
                          Qt::QueuedConnection);
}

void MarkEndRequested() { requested.fetch_add(1); }

void NoteEndRequest() { emit Instance().Came(); }

}  // namespace ledcfg

#include "end_requests.moc"
