// SPDX-License-Identifier: MIT
// Debian's ser2net as a serial device server for the tests, on 127.0.0.1
// only, with one RFC 2217 and one raw TCP accepter, each on a device of its
// own. The far port starts at 115200,e,7,1, so that a change shows.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ledcfg::testing {

// Debian's ser2net, where it is: on the PATH, or in /usr/sbin, which a
// user's PATH leaves out; empty where it is not installed.
QString Ser2netProgram();

// A TCP socket bound to a free port of the loopback address, and its port.
int BoundToLoopback(quint16* port);
// A TCP port nothing listens on now, on the loopback address.
quint16 FreePort();

class Ser2net {
 public:
  Ser2net(const QString& telnet_device, const QString& raw_device);
  ~Ser2net();
  Ser2net(const Ser2net&) = delete;
  Ser2net& operator=(const Ser2net&) = delete;

  // Starts it and waits until both accepters take connections.
  bool Start();
  void Stop();
  QString Telnet() const;  // rfc2217://127.0.0.1:PORT
  QString Raw() const;     // tcp://127.0.0.1:PORT

 private:
  QTemporaryDir dir_;
  quint16 telnet_port_;
  quint16 raw_port_;
  QProcess server_;
};

}  // namespace ledcfg::testing
