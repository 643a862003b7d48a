// SPDX-License-Identifier: MIT
// inotify on the folders where device nodes and their links appear: /dev
// (a USB adapter's ttyUSB0 or ttyACM0), /dev/serial/by-id and the folder of
// the path the operator chose, where only that path's name is news. Each
// folder is watched again whenever something changes, so that one made
// later (/dev/serial/by-id goes with the last adapter) is watched once it
// is there.
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSocketNotifier>

#include "serial/device_events.h"
#include "serial/sysfs_ports.h"

namespace ledcfg {

namespace {

constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

// A folder to watch, and the one name in it that matters; empty for any.
struct Folder {
  QString path;
  QByteArray only;
};

struct DeviceEvents::System {
  // Kept for the life of the object: closing an inotify descriptor waits
  // for the kernel's grace period, 10 ms and more, which would stand
  // between a port found again and its opening.
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  QList<Folder> folders;
  QHash<int, QByteArray> watches;  // each watch's one name, as in `folders`

  void WatchFolders() {
    for (const Folder& folder : std::as_const(folders)) {
      // A folder not there yet is watched once an event shows it made.
      const int watch = inotify_add_watch(fd, QFile::encodeName(folder.path).constData(), kChanges);
      if (watch < 0) continue;
      // One folder under two names (the chosen link in /dev) is watched
      // for anything, as the wider of the two asks.
      const auto seen = watches.find(watch);
      if (seen == watches.end()) {
        watches.insert(watch, folder.only);
      } else if (*seen != folder.only) {
        *seen = {};
      }
    }
  }
  // Whether anything that came tells of a port: in a busy folder (/tmp)
  // files of others come and go all the time, and each would otherwise
  // cost a look at the system's ports.
  bool Drain() const {
    alignas(inotify_event) char events[4096];
    bool news = false;
    for (ssize_t n; (n = ::read(fd, events, sizeof events)) > 0;) {
      for (const char* at = events; at < events + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        const auto watch = watches.constFind(event->wd);
        // A folder gone or moved, or an event of no watch of this one's.
        if (watch == watches.cend() || watch->isEmpty() || event->len == 0) {
          news = true;
          continue;
        }
        if (qstrcmp(event->name, watch->constData()) == 0) news = true;
      }
    }
    return news;
  }
};

DeviceEvents::DeviceEvents(QObject* parent) : QObject(parent), system_(new System) {}

DeviceEvents::~DeviceEvents() {
  system_->notifier.reset();
  if (system_->fd >= 0) ::close(system_->fd);
}

void DeviceEvents::Watch(const QString& path) {
  Stop();
  if (system_->fd < 0) {
    system_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (system_->fd < 0) return;
    system_->notifier = std::make_unique<QSocketNotifier>(system_->fd, QSocketNotifier::Read);
    connect(system_->notifier.get(), &QSocketNotifier::activated, this, [this] {
      if (!system_->Drain()) return;
      system_->WatchFolders();
      emit Changed();
    });
  }
  const QString dev = SystemSysfsRoot().dev;
  QList<Folder> folders{{dev, {}},
                        {dev + QStringLiteral("/serial"), {}},
                        {dev + QStringLiteral("/serial/by-id"), {}}};
  if (!path.isEmpty()) {
    const QFileInfo chosen(path);
    const QFileInfo folder(chosen.absolutePath());
    // Its folder, for the chosen name only, and the one above it, where
    // that folder itself may be made again.
    folders.append({folder.absoluteFilePath(), QFile::encodeName(chosen.fileName())});
    if (!folder.isRoot()) {
      folders.append({folder.absolutePath(), QFile::encodeName(folder.fileName())});
    }
  }
  system_->folders = folders;
  system_->WatchFolders();
  system_->notifier->setEnabled(true);
}

void DeviceEvents::Stop() {
  if (system_->fd < 0) return;
  system_->notifier->setEnabled(false);
  for (auto watch = system_->watches.cbegin(); watch != system_->watches.cend(); ++watch) {
    inotify_rm_watch(system_->fd, watch.key());
  }
  system_->watches.clear();
  // What came before the stop is no news for the next watch.
  system_->Drain();
}

bool DeviceEvents::telling() const { return !system_->watches.isEmpty(); }

}  // namespace ledcfg
