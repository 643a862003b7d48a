#include "serial/end_requests.h"

#include <atomic>

namespace ledcfg {
namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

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

bool EndRequested() { return requested.load(); }

QMetaObject::Connection OnEndRequested(QObject* context, std::function<void()> then) {
  return QObject::connect(&Instance(), &Requests::Came, context, std::move(then),
                          Qt::QueuedConnection);
}

void MarkEndRequested() { requested.store(true); }

void NoteEndRequest() {
  MarkEndRequested();
  emit Instance().Came();
}

}  // namespace ledcfg

#include "end_requests.moc"
