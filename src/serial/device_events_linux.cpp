// SPDX-License-Identifier: MIT
// inotify on the folders where device nodes and their links appear: /dev
// (a USB adapter's ttyUSB0 or ttyACM0), /dev/serial/by-id and the folder of
// the path the operator chose. Each folder is watched again whenever
// something changes, so that one made later (/dev/serial/by-id goes with
// the last adapter) is watched once it is there.
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>

#include "serial/device_events.h"
#include "serial/sysfs_ports.h"

namespace ledcfg {

namespace {

constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

struct DeviceEvents::System {
  // Kept for the life of the object: closing an inotify descriptor waits
  // for the kernel's grace period, 10 ms and more, which would stand
  // between a port found again and its opening.
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  QStringList folders;
  QSet<int> watches;

  void WatchFolders() {
    for (const QString& folder : folders) {
      // A folder not there yet is watched once an event shows it made.
      const int watch = inotify_add_watch(fd, QFile::encodeName(folder).constData(), kChanges);
      if (watch >= 0) watches.insert(watch);
    }
  }
  void Drain() const {
    char events[4096];
    while (::read(fd, events, sizeof events) > 0) {
    }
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
      system_->Drain();
      system_->WatchFolders();
      emit Changed();
    });
  }
  const QString dev = SystemSysfsRoot().dev;
  QStringList folders{dev, dev + QStringLiteral("/serial"), dev + QStringLiteral("/serial/by-id")};
  if (!path.isEmpty()) {
    const QFileInfo chosen(path);
    // Its folder, and the one above it, where the folder itself may be made.
    folders << chosen.absolutePath() << QFileInfo(chosen.absolutePath()).absolutePath();
  }
  folders.removeDuplicates();
  system_->folders = folders;
  system_->WatchFolders();
  system_->notifier->setEnabled(true);
}

void DeviceEvents::Stop() {
  if (system_->fd < 0) return;
  system_->notifier->setEnabled(false);
  for (const int watch : std::as_const(system_->watches)) inotify_rm_watch(system_->fd, watch);
  system_->watches.clear();
  // What came before the stop is no news for the next watch.
  system_->Drain();
}

bool DeviceEvents::telling() const { return !system_->watches.isEmpty(); }

}  // namespace ledcfg
