// SPDX-License-Identifier: MIT
#include "support/device_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "support/isolation.h"

namespace ledcfg::testing {
namespace {

// Whether something listens on the port of 127.0.0.1, as the system's table
// of sockets says: a connection to find out would make ser2net open the
// device, and the test's own connection coming right after it could find
// the device still held by that one.
bool Listening(quint16 port) {
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly)) return false;
  const QByteArray local =
      "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Field 1 is the local address and field 3 the socket's state, where 0A means listening; the
    // size check passes over the empty piece after the last newline.
    if (fields.size() > 3 && fields[1] == local && fields[3] == "0A") return true;
  }
  return false;
}

}  // namespace

QString Ser2netProgram() {
  const QString on_path = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
  if (!on_path.isEmpty()) return on_path;
  return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

int BoundToLoopback(quint16* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  // The address was bound with port 0, which lets the kernel choose one; this asks which it took.
  // The socket is not listening, and the caller has to close it.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  *port = ntohs(address.sin_port);
  return fd;
}

quint16 FreePort() {
  quint16 port = 0;
  // The port has to be released before ser2net can bind it; only its number is kept.
  close(BoundToLoopback(&port));
  return port;
}

Ser2net::Ser2net(const QString& telnet_device, const QString& raw_device)
    : telnet_port_(FreePort()), raw_port_(FreePort()) {
  // The file is closed, and so flushed, when the constructor returns; a later Start hands ser2net
  // the whole text.
  QFile config(dir_.filePath("ser2net.yaml"));
  config.open(QIODevice::WriteOnly);
  config.write(QStringLiteral("connection: &telnet\n"
                              "  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                              "  connector: serialdev,%2,115200e71,local\n"
                              "connection: &raw\n"
                              "  accepter: tcp,127.0.0.1,%3\n"
                              "  connector: serialdev,%4,115200e71,local\n")
                   .arg(telnet_port_)
                   .arg(telnet_device)
                   .arg(raw_port_)
                   .arg(raw_device)
                   .toUtf8());
}

Ser2net::~Ser2net() { Stop(); }

bool Ser2net::Start() {
  server_.setProcessChannelMode(QProcess::MergedChannels);
  // With -n ser2net stays in the foreground, so the process id known here remains the server's own
  // and Stop can signal it.
  server_.start(Ser2netProgram(),
                {"-n", "-c", dir_.filePath("ser2net.yaml"), "-P", dir_.filePath("pid")});
  if (!server_.waitForStarted()) return false;
  return QTest::qWaitFor([this] { return Listening(telnet_port_) && Listening(raw_port_); }, 20000);
}

void Ser2net::Stop() {
  // Makes a second call harmless, as when the destructor runs after a test's own Stop.
  if (server_.state() == QProcess::NotRunning) return;
  SignalChild(server_.processId(), SIGTERM);
  server_.waitForFinished(10000);
}

QString Ser2net::Telnet() const {
  return QStringLiteral("rfc2217://127.0.0.1:%1").arg(telnet_port_);
}

QString Ser2net::Raw() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(raw_port_); }

}  // namespace ledcfg::testing
