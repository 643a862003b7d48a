// SPDX-License-Identifier: MIT
#include "serial/rfc2217.h"

#include <QtEndian>
#include <array>

namespace ledcfg {
namespace {

// Speaks the client side of Telnet with the COM-PORT-OPTION as a byte-by-byte state machine. Start
// makes the opening offers; once the server agrees to the option, five settings go out, and each
// matching answer sets a bit until Settled holds. Take sorts what comes in: commands change state
// or queue replies for TakeAnswer, plain bytes are the server's words before Settled and bus bytes
// after it. State lives in members, so a command may be split across calls of Take. From Settled
// on, speed answers are counted against the questions AskSpeed made.
constexpr quint8 kIac = 255;
constexpr quint8 kDont = 254;
constexpr quint8 kDo = 253;
constexpr quint8 kWont = 252;
constexpr quint8 kWill = 251;
constexpr quint8 kSb = 250;
constexpr quint8 kSe = 240;

constexpr quint8 kBinary = 0;
constexpr quint8 kSuppressGoAhead = 3;
constexpr quint8 kComPort = 44;

// The COM-PORT-OPTION's commands; the server answers each with its code + 100.
constexpr quint8 kSetBaudRate = 1;
constexpr quint8 kSetDataSize = 2;
constexpr quint8 kSetParity = 3;
constexpr quint8 kSetStopSize = 4;
constexpr quint8 kSetControl = 5;
constexpr quint8 kPurgeData = 12;
constexpr quint8 kServerAnswer = 100;
constexpr quint8 kNoFlowControl = 1;

// A server has no reason to send more in one subnegotiation; the rest of
// a longer one is dropped, so that no server can fill the memory.
constexpr qsizetype kLongestSubnegotiation = 64;

// Three bytes, IAC first: WILL for binary goes out as 255, 251, 0.
QByteArray Say(quint8 verb, quint8 option) {
  const char bytes[] = {char(kIac), char(verb), char(option)};
  return QByteArray(bytes, sizeof bytes);
}

// The value is escaped because a bare 255 in it would be read as the start of a command. Setting
// 9600 bit/s gives 255 250 44 1, then 0 0 37 128, then 255 240.
QByteArray Sub(quint8 command, QByteArrayView value) {
  const char start[] = {char(kIac), char(kSb), char(kComPort), char(command)};
  QByteArray bytes(start, sizeof start);
  bytes += ComPortClient::Escape(value);
  bytes += char(kIac);
  bytes += char(kSe);
  return bytes;
}

// The code is also the index into ParityName's table, so the two must stay in step: kEven gives 3,
// and entry 3 is "even".
quint8 ParityCode(LineSettings::Parity parity) {
  switch (parity) {
    case LineSettings::Parity::kNone:
      return 1;
    case LineSettings::Parity::kOdd:
      return 2;
    case LineSettings::Parity::kEven:
      return 3;
    case LineSettings::Parity::kMark:
      return 4;
    case LineSettings::Parity::kSpace:
      break;
  }
  return 5;
}

// The codes are not in order of length: two stop bits are 2 and one and a half are 3, as
// StopName's table has them.
quint8 StopCode(LineSettings::StopBits stop_bits) {
  switch (stop_bits) {
    case LineSettings::StopBits::kOne:
      return 1;
    case LineSettings::StopBits::kTwo:
      return 2;
    case LineSettings::StopBits::kOneAndHalf:
      break;
  }
  return 3;
}

// The code comes from the server and may be any byte, so it is checked before it indexes the
// table; 9 becomes "code 9".
QString ParityName(int code) {
  static const std::array<const char*, 6> names = {"unchanged", "none", "odd",
                                                   "even",      "mark", "space"};
  return code >= 0 && code < int(names.size()) ? QLatin1String(names[code])
                                               : QStringLiteral("code %1").arg(code);
}

QString StopName(int code) {
  static const std::array<const char*, 4> names = {"unchanged", "1", "2", "1.5"};
  return code >= 0 && code < int(names.size()) ? QLatin1String(names[code])
                                               : QStringLiteral("code %1").arg(code);
}

bool Supported(quint8 option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

}  // namespace

ComPortClient::ComPortClient(const LineSettings& settings) : settings_(settings) {}

QByteArray ComPortClient::Start() {
  QByteArray bytes;
  for (quint8 option : {kBinary, kSuppressGoAhead}) {
    bytes += Say(kWill, option);
    bytes += Say(kDo, option);
    // The opening offers count as answers already given, so a server's DO or WILL that merely
    // accepts them draws no reply.
    answered_ << (kWill << 8 | option) << (kDo << 8 | option);
  }
  bytes += Say(kWill, kComPort);
  answered_ << (kWill << 8 | kComPort);
  return bytes;
}

QByteArray ComPortClient::Escape(QByteArrayView bus_bytes) {
  QByteArray escaped;
  escaped.reserve(bus_bytes.size());
  for (char c : bus_bytes) {
    escaped += c;
    // Only 255 needs doubling: with binary agreed on, a carriage return has no special meaning.
    if (quint8(c) == kIac) escaped += c;
  }
  return escaped;
}

// The server's answer to a purge carries 112, which OnSubnegotiation has no case for, so it
// changes nothing.
QByteArray ComPortClient::PurgeReceived() { return Sub(kPurgeData, QByteArray(1, char(1))); }

QByteArray ComPortClient::PurgeToSend() { return Sub(kPurgeData, QByteArray(1, char(2))); }

QByteArray ComPortClient::AskSpeed() {
  // Each question counted here allows one answer in OnSpeedAnswer, so the bytes returned must
  // really be sent, and once only.
  ++asked_;
  return Sub(kSetBaudRate, QByteArray(4, char(0)));
}

// Replies pile up over calls of Take until they are fetched here, and fetching empties the store.
QByteArray ComPortClient::TakeAnswer() { return std::exchange(answer_, {}); }

QByteArray ComPortClient::TakeSaid() { return std::exchange(said_, {}); }

QByteArray ComPortClient::Take(QByteArrayView received) {
  QByteArray bus;
  // A server has no reason to say more than a line before it closes.
  auto data = [&](char c) {
    // Asked anew for each byte: one block may hold a greeting, the last confirmation and the first
    // bus bytes, and the split falls right after that confirmation.
    if (Settled()) {
      bus += c;
    } else if (said_.size() < kLongestSubnegotiation * 4) {
      said_ += c;
    }
  };
  for (char c : received) {
    const quint8 byte = quint8(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          data(c);
        }
        break;
      case State::kCommand:
        state_ = State::kData;
        if (byte == kIac) {
          data(c);  // a 0xFF byte of the bus
        } else if (byte >= kWill && byte <= kDont) {
          // The four verbs are the consecutive values 251 to 254. The verb is kept because its
          // option byte may only come with the next call.
          verb_ = byte;
          state_ = State::kOption;
        } else if (byte == kSb) {
          sub_.clear();
          state_ = State::kSub;
        }
        // Any other command (NOP, Go Ahead, Are You There…) carries no bus byte.
        break;
      case State::kOption:
        OnOption(verb_, byte);
        state_ = State::kData;
        break;
      case State::kSub:
        if (byte == kIac) {
          state_ = State::kSubCommand;
        } else if (sub_.size() < kLongestSubnegotiation) {
          sub_ += c;
        }
        break;
      case State::kSubCommand:
        if (byte == kIac) {
          // A doubled 255 inside a subnegotiation is one byte of its value, under the same limit
          // as the others.
          if (sub_.size() < kLongestSubnegotiation) sub_ += c;
          state_ = State::kSub;
        } else {
          // Only IAC SE completes a subnegotiation; any other command here ends it with its
          // content unused.
          if (byte == kSe) OnSubnegotiation();
          state_ = State::kData;
        }
        break;
    }
  }
  return bus;
}

void ComPortClient::OnOption(quint8 verb, quint8 option) {
  // Each option is answered once in each direction, which ends any loop of
  // two sides agreeing with each other.
  auto answer = [&](quint8 reply) {
    const int key = reply << 8 | option;
    // The key joins verb and option, so WILL and DO for one option are remembered apart.
    if (answered_.contains(key)) return;
    answered_ << key;
    answer_ += Say(reply, option);
  };
  switch (verb) {
    case kDo:
      answer(Supported(option) ? kWill : kWont);
      // This needs a flag of its own: Start has already recorded the WILL, so answer() stays
      // silent here and cannot tell a first DO from a repeated one.
      if (option == kComPort && !settings_sent_) {
        settings_sent_ = true;
        answer_ += Settings();
      }
      break;
    case kWill:
      // The server's side of the far port's settings is its answers; the
      // option itself is the client's to offer.
      answer(Supported(option) && option != kComPort ? kDo : kDont);
      break;
    case kDont:
      if (option == kComPort) {
        Refuse(QStringLiteral("the device server does not set the far port's line (RFC 2217)"));
      } else if (option == kBinary) {
        Refuse(QStringLiteral("the device server does not pass bytes unchanged (Telnet binary)"));
      }
      break;
    case kWont:
      if (option == kBinary) {
        Refuse(QStringLiteral("the device server does not pass bytes unchanged (Telnet binary)"));
      }
      break;
  }
}

QByteArray ComPortClient::Settings() const {
  std::array<char, 4> speed;
  // The speed travels as four bytes, highest first, whatever the machine's byte order.
  qToBigEndian(quint32(settings_.speed), speed.data());
  return Sub(kSetBaudRate, QByteArrayView(speed.data(), 4)) +
         Sub(kSetDataSize, QByteArray(1, char(settings_.data_bits))) +
         Sub(kSetParity, QByteArray(1, char(ParityCode(settings_.parity)))) +
         Sub(kSetStopSize, QByteArray(1, char(StopCode(settings_.stop_bits)))) +
         Sub(kSetControl, QByteArray(1, char(kNoFlowControl)));
}

void ComPortClient::OnSubnegotiation() {
  // The option, the command and at least one byte of value must be there, which makes value[0]
  // below valid.
  if (sub_.size() < 3 || quint8(sub_[0]) != kComPort) return;
  // An answer of 101 becomes 1, the speed command; a code below 100 turns negative and matches no
  // case.
  const int command = quint8(sub_[1]) - kServerAnswer;
  const QByteArrayView value = QByteArrayView(sub_).sliced(2);
  const int first = quint8(value[0]);
  auto confirm = [&](bool as_asked, const QString& what) {
    if (as_asked) {
      // Commands 1 to 5 set bits 1 to 5, together 0x3E. Bits are never cleared, so a later
      // mismatch records a refusal but leaves Settled true.
      confirmed_ |= 1 << command;
    } else {
      Refuse(QStringLiteral("the device server set %1").arg(what));
    }
  };
  switch (command) {
    case kSetBaudRate: {
      if (value.size() < 4) return;
      const int speed = int(qFromBigEndian<quint32>(value.data()));
      // Before Settled this answer confirms the setting; afterwards it can only belong to
      // AskSpeed.
      if (Settled()) {
        OnSpeedAnswer(speed);
        return;
      }
      confirm(speed == settings_.speed,
              QStringLiteral("%1 bit/s, not %2").arg(speed).arg(settings_.speed));
      break;
    }
    case kSetDataSize:
      confirm(first == settings_.data_bits,
              QStringLiteral("%1 data bits, not %2").arg(first).arg(settings_.data_bits));
      break;
    case kSetParity: {
      const int asked = ParityCode(settings_.parity);
      confirm(first == asked,
              QStringLiteral("parity %1, not %2").arg(ParityName(first), ParityName(asked)));
      break;
    }
    case kSetStopSize: {
      const int asked = StopCode(settings_.stop_bits);
      confirm(first == asked,
              QStringLiteral("%1 stop bits, not %2").arg(StopName(first), StopName(asked)));
      break;
    }
    case kSetControl:
      // Flow control of the far port's output; its answers to questions about
      // other signals (DTR, RTS) use other values and are not its settings.
      if (first <= 3) {
        static const std::array<const char*, 4> names = {"unknown", "none", "XON/XOFF", "hardware"};
        confirm(first == kNoFlowControl,
                QStringLiteral("flow control %1, not none").arg(QLatin1String(names[first])));
      }
      break;
  }
}

void ComPortClient::OnSpeedAnswer(int speed) {
  // Once the far port is set, only a question asks for its speed, and only
  // an answer to one asked confirms what was sent before it.
  if (!fault_.isEmpty()) return;
  // With one question asked, the first right answer brings answers_ to 1 and a second one is a
  // fault, so answers_ never passes asked_.
  if (answers_ >= asked_) {
    fault_ = QStringLiteral("the device server answered a question it was not asked");
  } else if (speed != settings_.speed) {
    fault_ = QStringLiteral("the device server answered that the far port runs at %1 bit/s, not %2")
                 .arg(speed)
                 .arg(settings_.speed);
  } else {
    ++answers_;
  }
}

void ComPortClient::Refuse(const QString& why) {
  // The first reason is kept; later ones may just follow from it.
  if (refusal_.isEmpty()) refusal_ = why;
}

}  // namespace ledcfg
