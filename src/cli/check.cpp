// SPDX-License-Identifier: MIT
// check: what the line does with one master read. On site the trouble is
// most often the line, not the program: A and B swapped, a converter at
// another speed, the module off or on another cable, an adapter that hears
// its own transmission. Each shows its own way here.
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli.h"
#include "cli/sender.h"
#include "hall/frame_text.h"
#include "protocol/line.h"
#include "protocol/master_reply.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/end_requests.h"
#include "serial/network_port.h"
#include "serial/port_names.h"

namespace ledcfg::cli {
namespace {

// Asked for with a channel that no module reports (they hold 0 to 31), so
// that the echo of the read can never pass for the module's answer.
constexpr char kCheckChannel[] = "99";
// Traffic already on the bus shows in this long.
constexpr int kListenFirstMs = 300;
constexpr int kLookEveryMs = 10;
// After the last bytes of an answer, a second answer (another module) has
// this long to begin: the line is not listened to for the whole of a long
// --reply-wait once it has answered.
constexpr int kAfterAnswerMs = 1000;

enum class Verdict { kOk, kNoAnswer, kEcho, kEchoAndAnswer, kGarbled, kLate, kNotTaken };

struct Finding {
  Verdict verdict;
  int channel = -1;
  qint64 answer_ms = -1;
};

// What came back within check's window, and when.
struct Heard {
  QByteArray received;
  qint64 answer_ms = -1;
  qint64 second_ms = -1;  // a second answer after the first
};

// How long check listens after its frame: twice the window's wait, and at
// least its own, so that a short wait still hears an answer to call late.
qint64 ListenWindowMs(int reply_wait_ms) {
  return qMax<qint64>(2 * reply_wait_ms, kCheckAnswerWaitMs);
}

const char* Word(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOk:
      return "ok";
    case Verdict::kNoAnswer:
      return "no-answer";
    case Verdict::kEcho:
      return "echo";
    case Verdict::kEchoAndAnswer:
      return "echo-and-answer";
    case Verdict::kGarbled:
      return "garbled";
    case Verdict::kNotTaken:
      return "not-taken";
    case Verdict::kLate:
      break;
  }
  return "late";
}

// What came back, the frame sent, and when the answer was whole.
Finding Judge(const QByteArray& received, const QByteArray& sent, qint64 answer_ms,
              int reply_wait_ms) {
  if (received.isEmpty()) return {Verdict::kNoAnswer};
  const bool echoed = received.startsWith(sent);
  const QByteArray rest = echoed ? received.mid(sent.size()) : received;
  const MasterReply answer = CheckMasterReply(rest);
  const bool answered = answer.outcome == MasterReply::Outcome::kChannel &&
                        QByteArray::number(answer.channel) != kCheckChannel;
  if (!answered) return {echoed && rest.isEmpty() ? Verdict::kEcho : Verdict::kGarbled};
  const Verdict verdict = answer_ms > reply_wait_ms ? Verdict::kLate
                          : echoed                  ? Verdict::kEchoAndAnswer
                                                    : Verdict::kOk;
  return {verdict, answer.channel, answer_ms};
}

// Whether another answer follows the first, which begins at `first`: an
// 'R' and two digits, with an address pair before them, past the first's.
bool HoldsASecondAnswer(QByteArrayView received, qsizetype first) {
  constexpr qsizetype kAnswerSize = 6;  // address pair, 'R', two digits, end mark
  for (qsizetype at = first + kAnswerSize; at + kMinReplyBytes <= received.size(); ++at) {
    if (CheckMasterReply(received.sliced(at)).outcome == MasterReply::Outcome::kChannel) {
      return true;
    }
  }
  return false;
}

QString Sentence(const Finding& found, const QByteArray& received, int reply_wait_ms) {
  const QString channel = QString::number(found.channel);
  const QString ms = QString::number(found.answer_ms);
  switch (found.verdict) {
    case Verdict::kOk:
      return QStringLiteral("the master module answered channel %1 after %2 ms").arg(channel, ms);
    case Verdict::kNoAnswer:
      return QStringLiteral(
                 "nothing came back within %1 ms\n"
                 "  look at: the master module powered and on this cable; A and B (or TX and\n"
                 "  RX) connected; the right port")
          .arg(ListenWindowMs(reply_wait_ms));
    case Verdict::kEcho:
      return QStringLiteral(
          "only the frame sent came back: the adapter echoes its own transmission, and\n"
          "nothing answered\n"
          "  look at: the master module powered and on this cable; the echo itself is\n"
          "  no trouble, the program reads the answer after it");
    case Verdict::kEchoAndAnswer:
      return QStringLiteral(
                 "the adapter echoes its own transmission, and the master module answered\n"
                 "channel %1 after %2 ms; the window and send read the answer after the echo")
          .arg(channel, ms);
    case Verdict::kGarbled:
      return QStringLiteral(
                 "bytes came back that make no answer: %1\n"
                 "  look at: the bus at %2 %3; A and B not swapped; no other device\n"
                 "  talking on the bus")
          .arg(HexLine(received.left(64)), LineSpeedText(), LineFrameText());
    case Verdict::kNotTaken:
      return QStringLiteral(
                 "the device server took nothing of the frame within %1 s, so nothing could\n"
                 "answer it\n"
                 "  look at: the device server, and what else is connected to it")
          .arg(kStallMs / 1000);
    case Verdict::kLate:
      break;
  }
  return QStringLiteral(
             "the master module answered channel %1, but after %2 ms: the window waits %3 ms\n"
             "and would report no answer\n"
             "  look at: a converter or radio link between that delays the line")
      .arg(channel, ms)
      .arg(reply_wait_ms);
}

// What the bus carries before anything is sent: another talker's.
QByteArray ListenFirst(SerialLink& link) {
  QByteArray before;
  QElapsedTimer listening;
  listening.start();
  while (!listening.hasExpired(kListenFirstMs) && Sender::Pause(kLookEveryMs)) {
    before += link.ReadReceived();
  }
  return before;
}

// The whole window is listened to: a second answer after the first is a
// second module on the bus, or one that answers twice. Nothing when the
// program was asked to end meanwhile.
std::optional<Heard> Listen(SerialLink& link, const QByteArray& frame, int reply_wait_ms) {
  QElapsedTimer since_write;
  since_write.start();
  // A wait shorter than an answer takes still hears it, to call it late.
  const qint64 window = ListenWindowMs(reply_wait_ms);
  QElapsedTimer since_bytes;
  Heard heard;
  while (!since_write.hasExpired(window) && link.IsOpen()) {
    if (heard.answer_ms >= 0 && since_bytes.hasExpired(kAfterAnswerMs)) break;
    if (!Sender::Pause(kLookEveryMs)) return std::nullopt;
    const QByteArray bytes = link.ReadReceived();
    if (!bytes.isEmpty()) since_bytes.start();
    heard.received += bytes;
    if (heard.answer_ms < 0 && Judge(heard.received, frame, 0, reply_wait_ms).channel >= 0) {
      heard.answer_ms = since_write.elapsed();
    }
    if (heard.answer_ms >= 0 && heard.second_ms < 0 &&
        HoldsASecondAnswer(heard.received, heard.received.startsWith(frame) ? frame.size() : 0)) {
      heard.second_ms = since_write.elapsed();
    }
  }
  return heard;
}

void SayFound(Output& out, const Finding& found, const Heard& heard, const QByteArray& before,
              int reply_wait_ms) {
  out.Line(QString::fromLatin1(Word(found.verdict)) + QStringLiteral(": ") +
           Sentence(found, heard.received, reply_wait_ms));
  if (!before.isEmpty()) {
    out.Line(QStringLiteral("note: the bus carried %1 bytes before the check: another device "
                            "talks on it")
                 .arg(before.size()));
  }
  if (heard.second_ms >= 0) {
    out.Line(QStringLiteral("note: a second answer came after %1 ms: two master modules on "
                            "this bus, or one that answers twice")
                 .arg(heard.second_ms));
  }
}

// Over a device server the frame is first waited for until the server has
// it: one that takes nothing leaves nothing to answer, whatever the bus.
bool TakenByTheServer(SerialLink& link) {
  if (!IsNetworkAddress(link.DeviceName())) return true;
  QElapsedTimer waiting;
  waiting.start();
  while (link.IsOpen() && link.QueuedBytes() > 0) {
    if (waiting.hasExpired(kStallMs) || !Sender::Pause(kLookEveryMs)) return false;
  }
  return true;
}

QString JsonLine(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The port lost, as the loss tells itself: a device server's reason, with
// its address.
QString LostText(SerialLink& link) {
  const QString reason = link.LossReason();
  if (reason.isEmpty()) return Text(Message::kPortLost);
  return QStringLiteral("%1 (%2: %3)")
      .arg(Text(Message::kPortLost), Printable(link.DeviceName()), Printable(reason));
}

}  // namespace

int Cli::CheckFailed(bool json, const char* verdict, const QString& problem) {
  err_ << problem << Qt::endl;
  if (json) out_.Line(JsonLine({{"verdict", verdict}, {"problem", problem}}));
  return kFailed;
}

int Cli::Check(const Arguments& arguments) {
  if (const QString problem = PortProblem("check", arguments); !problem.isEmpty()) {
    return Usage(problem);
  }
  const auto options = BatchOptionsOf(arguments);
  if (const auto* problem = std::get_if<QString>(&options)) return Usage(*problem);
  const int reply_wait_ms = std::get<BatchOptions>(options).reply_wait_ms;
  const bool json = arguments.Has("json");
  CatchEndRequests();
  PortArgument port = ParsePortArgument(arguments.Value("port"));
  DevicePort serial(std::move(port.resolver));
  SerialLink link(serial);
  link.OpenPort(port.number);
  if (!link.IsOpen()) {
    QString problem;
    QTextStream said(&problem);
    ReportOpenFailure(link, port.number, said);
    said.flush();
    return CheckFailed(json, "not-open", problem.trimmed());
  }
  const QByteArray before = ListenFirst(link);
  CommandFields fields = StartUpFields();
  fields[Field::kChannel] = QString::fromLatin1(kCheckChannel);
  const QByteArray frame = std::get<BuiltCommand>(BuildCommand(Command::kMasterRead, fields)).frame;
  link.ResetStep();
  if (!link.WriteStep(frame)) return CheckFailed(json, "port-lost", LostText(link));
  const bool taken = TakenByTheServer(link);
  const std::optional<Heard> heard =
      taken ? Listen(link, frame, reply_wait_ms) : std::optional<Heard>(Heard{});
  if (!heard)
    return CheckFailed(json, "ended", QStringLiteral("ended before the line had answered"));
  if (!link.StillOpen()) return CheckFailed(json, "port-lost", LostText(link));
  const Finding found = taken ? Judge(heard->received, frame, heard->answer_ms, reply_wait_ms)
                              : Finding{Verdict::kNotTaken};
  if (json) {
    out_.Line(
        JsonLine({{"verdict", Word(found.verdict)},
                  {"channel", found.channel >= 0 ? QJsonValue(found.channel) : QJsonValue()},
                  {"answer_ms", found.answer_ms >= 0 ? QJsonValue(found.answer_ms) : QJsonValue()},
                  {"hex", HexLine(heard->received)},
                  {"before_hex", HexLine(before)},
                  {"second_answer_ms",
                   heard->second_ms >= 0 ? QJsonValue(heard->second_ms) : QJsonValue()}}));
  } else {
    SayFound(out_, found, *heard, before, reply_wait_ms);
  }
  return found.verdict == Verdict::kOk || found.verdict == Verdict::kEchoAndAnswer ? kOk : kFailed;
}

}  // namespace ledcfg::cli
