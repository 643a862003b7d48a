// SPDX-License-Identifier: MIT
// The client side of a Telnet connection to a serial device server that
// speaks the COM-PORT-OPTION (RFC 2217): the bytes of the bus are kept apart
// from the Telnet commands both ways, and the far port is set to the line's
// settings. Only bytes in, bytes out: the connection itself is elsewhere.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "serial/line_settings.h"

namespace ledcfg {

class ComPortClient {
 public:
  explicit ComPortClient(const LineSettings& settings);

  // What the client says first: binary data both ways, and that it will
  // set the far port.
  QByteArray Start();
  // Bus bytes as they go on the connection: a 0xFF byte is sent twice.
  static QByteArray Escape(QByteArrayView bus_bytes);
  // Bytes from the server: the bus bytes among them. What the client must
  // answer (to an option it was offered, say) is in TakeAnswer. Data before
  // the far port is set is the server's own words (a refusal), never bus
  // bytes: it is in TakeSaid.
  QByteArray Take(QByteArrayView received);
  QByteArray TakeSaid();
  QByteArray TakeAnswer();
  // Asks the far port to drop what it has received from the bus, or what it
  // still holds to send to it.
  static QByteArray PurgeReceived();
  static QByteArray PurgeToSend();
  // Asks the far port's speed. A server answers in the order it reads, so
  // its answer says that it has read every byte sent before the question.
  QByteArray AskSpeed();
  // How many of those questions were answered, as asked.
  int answers() const { return answers_; }
  // What the server did that no server following the protocol does: it
  // answered a question it was not asked, or said once the far port was
  // set that it runs at another speed. Nothing it says after that counts;
  // empty while nothing is wrong.
  QString Fault() const { return fault_; }

  // Every setting asked for has been confirmed as asked.
  bool Settled() const { return confirmed_ == kAllConfirmed; }
  // Why the far port cannot be used as asked: the server will not set it,
  // or set something else; empty while nothing is wrong.
  QString Refusal() const { return refusal_; }

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  // One bit for each setting's command, 1 to 5.
  static constexpr int kAllConfirmed = 0x3E;

  void OnOption(quint8 verb, quint8 option);
  void OnSubnegotiation();
  void OnSpeedAnswer(int speed);
  void Refuse(const QString& why);
  QByteArray Settings() const;

  LineSettings settings_;
  State state_ = State::kData;
  quint8 verb_ = 0;
  QByteArray sub_;
  QByteArray answer_;
  QByteArray said_;
  int confirmed_ = 0;  // bits of kAllConfirmed
  int asked_ = 0;
  int answers_ = 0;
  QString fault_;
  bool settings_sent_ = false;
  // Options already answered, so that no answer is given twice (a loop).
  QList<int> answered_;
  QString refusal_;
};

}  // namespace ledcfg
