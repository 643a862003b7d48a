// SPDX-License-Identifier: MIT
// Waits for a port that was lost, or was not there, to come back: it looks
// at the system's list of ports (and at the path of a device given by name)
// whenever the system tells of a device or link made or removed, and once
// in a long while besides; it never opens a device to find out, and sleeps
// in between. A device server, of which no event tells, is asked whether it
// takes a connection, about once a second for as long as it is away.
//
// A lost port is followed back only to what is surely the same adapter: the
// link the operator chose, the adapter's serial number, or the USB socket
// it sat in. A name the system hands to whatever comes next (/dev/ttyUSB0,
// and every pseudo-terminal) is no sign of it: a pseudo-terminal that comes
// back under the same number belongs to another program.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "serial/device_events.h"
#include "serial/network_port.h"
#include "serial/port_list.h"

namespace ledcfg {

// What surely names the adapter behind a port that was open.
struct PortIdentity {
  QString link;  // the path opened, where it is a link (/dev/serial/by-id/...)
  // The link as it was when the port was opened: that same link, still
  // there after the loss, points at a name the system gives to the next
  // program (a pseudo-terminal's number), not at the adapter.
  std::optional<LinkStamp> link_stamp;
  QString serial_number;  // of the USB adapter, where it gives one
  QString usb_socket;     // the USB socket it sat in, told apart by its place
  QString name;           // where the system keeps the name for the adapter (COM3)
  bool Known() const {
    return !link.isEmpty() || !serial_number.isEmpty() || !usb_socket.isEmpty() || !name.isEmpty();
  }
};

// The identity of the adapter behind the open port `opened`, as the system
// tells it now.
PortIdentity IdentityOf(const QString& opened);
// Only the link chosen, as it is now: what the system knows of the adapter
// is looked up later.
PortIdentity LinkIdentityOf(const QString& opened);

// The device the adapter is now, or empty while it is not there. A link is
// the adapter again only when it was made anew and names a device that
// came to be after `lost_ns` (on the system's clock).
QString FindAdapter(const PortIdentity& identity, qint64 lost_ns = 0);

class PortWatch : public QObject {
  Q_OBJECT

 public:
  // A device server is asked this often, however long it is away (a
  // connection to a box on the LAN is cheap), and a local port looked for
  // where the system tells of no changes.
  static constexpr int kLookEveryMs = 1000;
  // A local port is looked for at every event, and this often besides, for
  // file systems that tell of nothing.
  static constexpr int kSafetyLookMs = 30000;

  explicit PortWatch(QObject* parent = nullptr);

  // The adapter of a port that was lost, by its identity; false, and no
  // watch, when nothing surely names it.
  bool Follow(const PortIdentity& identity, const QString& lost_device);
  // A port that was not there when it was to be opened: `device`, or when
  // the port's number stood for none, whatever `resolve` says it stands for
  // once there is one. False, and no watch, for a pseudo-terminal's name.
  bool AwaitMissing(const QString& device, std::function<QString()> resolve);
  // What appeared did not open after all (gone again, or a device server
  // that took the connection and then refused it): the same port is looked
  // for again.
  void TryAgain();
  // How often a device server is asked; tests give a short pace, so that
  // a long outage takes them little time.
  void set_look_every_ms(int ms) { look_every_ms_ = ms; }
  void Stop();
  bool watching() const { return timer_.isActive(); }

 signals:
  // It is there: `moved` when under another name than the lost one's.
  void Appeared(const QString& device, bool moved);
  // The chosen link is back, but made by another user where others may
  // write; told once for each such link, which is waited past.
  void NotFollowed(const QString& why);

 private:
  void Begin();
  void Look();
  void TellOfAStrangersLink();
  bool Server() const;

  QTimer timer_;
  DeviceEvents events_;  // a child, so that tests can wait for what it tells
  ServerProbe probe_;    // for a device server's address
  PortIdentity identity_;
  QString device_;
  std::function<QString()> resolve_;
  int look_every_ms_ = kLookEveryMs;
  qint64 lost_ns_ = 0;                    // when the watch began, on the system's clock
  std::optional<LinkStamp> passed_link_;  // the stranger's link last told of
};

}  // namespace ledcfg
