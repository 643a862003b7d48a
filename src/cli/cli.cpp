#include "cli/cli.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSerialPortInfo>
#include <memory>

#include "cli/command_words.h"
#include "cli/frame_text.h"
#include "cli/sender.h"
#include "cli/simulator.h"
#include "protocol/frame_decoder.h"
#include "serial/port_names.h"

namespace ledcfg::cli {
namespace {

bool WantsHelp(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

const char kFrameHelp[] =
    "Usage: ledcfg-cli frame COMMAND [fields]\n"
    "Prints the command's frame as hex bytes, and nothing else.\n"
    "A field that fails its check is reported on standard error (exit 2).\n\n";

const char kSendHelp[] =
    "Usage: ledcfg-cli send --port P [--yes] COMMAND [fields]\n"
    "       ledcfg-cli send --port P [--yes] --file F\n"
    "Sends at 9600,n,8,1 and prints each frame once it has left the port.\n"
    "  --port P   COM1..COM8 (numbered as the window numbers them) or a device\n"
    "  --yes      confirm 'channel', 'volume' and 'basic' to address 0 (every device)\n"
    "  --file F   one command a line, in the words below; '#' starts a comment.\n"
    "             Every line is checked before anything is sent.\n"
    "master-read and master-write wait 500 ms and print the channel the module reports.\n"
    "Exit 1 when the port or the module fails, 2 for a bad command or field.\n\n";

const char kDecodeHelp[] =
    "Usage: ledcfg-cli decode [HEX...]\n"
    "Reads one frame as hex bytes from the arguments, or from standard input, and\n"
    "prints its command, address, fields, text and check byte. Exit 1 when the frame\n"
    "is malformed or its check byte is wrong.\n";

const char kPortsHelp[] =
    "Usage: ledcfg-cli ports\n"
    "One line per port number that maps to a device: COMn, the device, its description.\n";

const char kSimulateHelp[] =
    "Usage: ledcfg-cli simulate [--channel N] [--link PATH]\n"
    "Opens a pseudo-terminal that stands for the bus, prints its device first, then\n"
    "every frame it receives, decoded, one per line. As the master module it answers\n"
    "'R' with its channel, and takes the channel of 'E'. Ends on Ctrl-C or SIGTERM.\n"
    "  --channel N  the master module's channel at the start (0-99, default 23)\n"
    "  --link PATH  also make PATH a symbolic link to the device\n";

}  // namespace

QString Usage() {
  return QStringLiteral(
      "Usage: ledcfg-cli PROGRAM ...\n"
      "Configures window screens, combined screens, speakers and the master module\n"
      "over a serial line, as the ledcfg window does.\n\n"
      "Programs:\n"
      "  frame     print the frame of a command\n"
      "  send      send a command, or a file of them, to a port\n"
      "  decode    say what a frame holds\n"
      "  ports     list the port numbers and their devices\n"
      "  simulate  a simulated bus on a pseudo-terminal\n"
      "'ledcfg-cli PROGRAM --help' tells more.\n");
}

int Cli::Run(const QStringList& arguments) {
  if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
      arguments.first() == QLatin1String("-h")) {
    (arguments.isEmpty() ? err_ : out_) << Usage();
    return arguments.isEmpty() ? kUsage : kOk;
  }
  const QString program = arguments.first();
  const QStringList rest = arguments.mid(1);
  if (program == QLatin1String("frame")) return Frame(rest);
  if (program == QLatin1String("send")) return Send(rest);
  if (program == QLatin1String("decode")) return Decode(rest);
  if (program == QLatin1String("ports")) return Ports(rest);
  if (program == QLatin1String("simulate")) return Simulate(rest);
  err_ << "unknown program '" << program << "'\n" << Usage();
  return kUsage;
}

int Cli::Frame(const QStringList& words) {
  if (const std::optional<QString> help = CommandHelp(words)) {
    out_ << *help;
    return kOk;
  }
  if (words.isEmpty() || WantsHelp(words)) {
    out_ << kFrameHelp << CommandWordsHelp();
    return words.isEmpty() ? kUsage : kOk;
  }
  const auto checked = CheckCommandWords(words);
  if (const auto* error = std::get_if<QString>(&checked)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  out_ << HexLine(std::get<CheckedCommand>(checked).built.frame) << Qt::endl;
  return kOk;
}

int Cli::Send(const QStringList& arguments) {
  // The send options may stand anywhere; what is left are the command's words.
  QString port;
  QString file;
  bool yes = false;
  QStringList words;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if ((a == QLatin1String("--port") || a == QLatin1String("--file")) &&
        i + 1 < arguments.size()) {
      (a == QLatin1String("--port") ? port : file) = arguments[++i];
    } else if (a.startsWith(QLatin1String("--port="))) {
      port = a.mid(7);
    } else if (a.startsWith(QLatin1String("--file="))) {
      file = a.mid(7);
    } else if (a == QLatin1String("--yes")) {
      yes = true;
    } else {
      words << a;
    }
  }
  if (const std::optional<QString> help = CommandHelp(words)) {
    out_ << *help;
    return kOk;
  }
  if (WantsHelp(words)) {
    out_ << kSendHelp << CommandWordsHelp();
    return kOk;
  }
  if (port.isEmpty()) {
    err_ << "send needs --port\n" << kSendHelp;
    return kUsage;
  }
  if (!file.isEmpty()) {
    if (!words.isEmpty()) {
      err_ << "give either --file or a command, not both" << Qt::endl;
      return kUsage;
    }
    return SendBatch(port, file, yes);
  }
  const auto checked = CheckCommandWords(words);
  if (const auto* error = std::get_if<QString>(&checked)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  const CommandLine& line = std::get<CheckedCommand>(checked).line;
  if (const std::optional<QString> question = UnconfirmedBroadcast(line, yes)) {
    err_ << *question << Qt::endl
         << "(nothing sent: add --yes to send to every device)" << Qt::endl;
    return kUsage;
  }
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  return sender.Send(line);
}

int Cli::SendBatch(const QString& port, const QString& path, bool yes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    err_ << "cannot read " << path << ": " << file.errorString() << Qt::endl;
    return kUsage;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  std::vector<CommandLine> commands;
  bool bad = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString text = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
    if (text.isEmpty()) continue;
    const auto checked = CheckCommandWords(QProcess::splitCommand(text));
    QString problem;
    if (const auto* error = std::get_if<QString>(&checked)) {
      problem = *error;
    } else {
      const CommandLine& line = std::get<CheckedCommand>(checked).line;
      if (const std::optional<QString> question = UnconfirmedBroadcast(line, yes)) {
        problem = *question + QStringLiteral(" (add --yes)");
      } else {
        commands.push_back(line);
      }
    }
    if (!problem.isEmpty()) {
      err_ << path << ":" << (i + 1) << ": " << problem << Qt::endl;
      bad = true;
    }
  }
  if (bad) {
    err_ << "nothing sent" << Qt::endl;
    return kUsage;
  }
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Each device gets a moment to take in its frame before the next one.
    if (i > 0) Sender::Pause(kFrameGapMs);
    const ExitCode code = sender.Send(commands[i]);
    if (code != kOk) return code;
  }
  return kOk;
}

int Cli::Decode(const QStringList& arguments) {
  if (WantsHelp(arguments)) {
    out_ << kDecodeHelp;
    return kOk;
  }
  const QString text = arguments.isEmpty() ? in_.readAll() : arguments.join(QLatin1Char(' '));
  const std::optional<QByteArray> bytes = ParseHex(text);
  if (!bytes) {
    err_ << "not hex bytes" << Qt::endl;
    return kFailed;
  }
  const DecodeOutcome outcome = DecodeFrame(*bytes);
  if (!outcome.frame) {
    err_ << "malformed frame: " << outcome.problem << Qt::endl;
    return kFailed;
  }
  for (const auto& [name, value] : DescribeFrame(*outcome.frame)) {
    out_ << name << ": " << value << Qt::endl;
  }
  return outcome.frame->check_ok ? kOk : kFailed;
}

int Cli::Ports(const QStringList& arguments) {
  if (WantsHelp(arguments)) {
    out_ << kPortsHelp;
    return kOk;
  }
  QHash<QString, QString> descriptions;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    descriptions.insert(info.systemLocation(), info.description());
    descriptions.insert(info.portName(), info.description());
  }
  for (int n = 1; n <= 8; ++n) {
    const QString device = SystemPortFor(n);
    if (device.isEmpty() || !descriptions.contains(device)) continue;
    out_ << "COM" << n << "  " << device << "  " << descriptions.value(device) << Qt::endl;
  }
  return kOk;
}

int Cli::Simulate(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.addOption(
      {QStringLiteral("channel"), QString(), QStringLiteral("N"), QStringLiteral("23")});
  parser.addOption({QStringLiteral("link"), QString(), QStringLiteral("PATH")});
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
  if (!parser.parse(QStringList{QString()} + arguments)) {
    err_ << parser.errorText() << Qt::endl;
    return kUsage;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    out_ << kSimulateHelp;
    return kOk;
  }
  const std::optional<int> channel =
      CheckField(Field::kChannel, parser.value(QStringLiteral("channel")));
  if (!channel) {
    err_ << FieldErrorText(Field::kChannel) << Qt::endl;
    return kUsage;
  }
  auto* simulator = new Simulator(*channel, out_, err_);
  simulator->setParent(QCoreApplication::instance());
  if (!simulator->Start(parser.value(QStringLiteral("link"))) || !QuitOnSignals()) return kFailed;
  return -1;
}

}  // namespace ledcfg::cli
