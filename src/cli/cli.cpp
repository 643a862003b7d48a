#include "cli/cli.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSerialPortInfo>
#include <memory>

#include "cli/batch_file.h"
#include "cli/command_words.h"
#include "cli/frame_text.h"
#include "cli/monitor.h"
#include "cli/quit_on_signals.h"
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
    "       ledcfg-cli send --port P [--yes] [--keep-going] [--encoding E] --file F\n"
    "Sends at 9600,n,8,1 and prints each frame once it has left the port.\n"
    "  --port P      COM1..COM8 (numbered as the window numbers them) or a device\n"
    "  --yes         confirm 'channel', 'volume' and 'basic' to address 0 (every device);\n"
    "                in a file, --yes on a line confirms that line\n"
    "  --file F      one command a line, in the words below. '#' after white space\n"
    "                starts a comment; \"double quotes\" know \\\" \\\\ \\t \\r \\n,\n"
    "                'single quotes' take a text as it is. Every line is checked\n"
    "                before anything is sent; the first command that fails ends it.\n"
    "  --encoding E  the file's encoding, utf-8 or gb18030; found by itself otherwise\n"
    "                (UTF-8 with or without BOM, UTF-16 with BOM, else GB18030)\n"
    "  --keep-going  send the rest of the file after a command that failed\n"
    "master-read and master-write wait 500 ms and print the channel the module reports.\n"
    "Exit 1 when the port or the module fails, 2 for a bad command or field.\n\n";

const char kDecodeHelp[] =
    "Usage: ledcfg-cli decode [--json] [HEX...]\n"
    "Reads frames as hex bytes from the arguments, or from standard input, and\n"
    "prints each one's command, address, fields, text and check byte. Exit 0 when\n"
    "every frame is valid, 1 when one is malformed, cut short or has a wrong check\n"
    "byte, 2 when the input is not hex bytes. --json prints each frame as one JSON\n"
    "object a line, as monitor --json does.\n";

const char kPortsHelp[] =
    "Usage: ledcfg-cli ports\n"
    "One line per port number that maps to a device: COMn, the device, its description.\n";

const char kMonitorHelp[] =
    "Usage: ledcfg-cli monitor --port P [--raw] [--json] [--log FILE]\n"
    "Listens on P at 9600,n,8,1 and never writes to it: prints each frame on the\n"
    "line as it completes (local time, command, address, fields, text, check byte),\n"
    "bytes that make no frame as one noise line per burst, and frames cut short.\n"
    "A silence of more than 50 ms ends a frame. Ctrl-C ends it with a summary.\n"
    "  --raw       each frame's hex too\n"
    "  --json      one JSON object a line instead (keys in the README)\n"
    "  --log FILE  also append the lines to FILE\n"
    "Exit 0 when ended by Ctrl-C, SIGTERM or SIGHUP; 1 when the port does not\n"
    "open or is lost.\n";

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
      "  monitor   watch the frames on a live bus\n"
      "'ledcfg-cli completion bash' writes a bash completion script.\n"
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
  if (program == QLatin1String("monitor")) return Monitor(rest);
  if (program == QLatin1String("completion") && rest == QStringList{"bash"}) {
    out_ << BashCompletion({{"frame", ""},
                            {"send", "--port --file --yes --keep-going --encoding"},
                            {"decode", "--json"},
                            {"ports", ""},
                            {"simulate", "--channel --link"},
                            {"monitor", "--port --raw --json --log"}});
    return kOk;
  }
  err_ << "unknown program '" << program << "'\n" << Usage();
  return kUsage;
}

int Cli::Frame(const QStringList& words) {
  if (const std::optional<QString> help = CommandHelp(words)) {
    out_ << *help;
    return kOk;
  }
  if (words.isEmpty() || (words.size() == 1 && WantsHelp(words))) {
    (words.isEmpty() ? err_ : out_) << kFrameHelp << CommandWordsHelp();
    return words.isEmpty() ? kUsage : kOk;
  }
  const auto checked = CheckCommandWords(words);
  if (const auto* error = std::get_if<QString>(&checked)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  const BuiltCommand& built = std::get<CheckedCommand>(checked).built;
  if (built.unmappable > 0) err_ << UnmappableWarning(built.unmappable) << Qt::endl;
  out_ << HexLine(built.frame) << Qt::endl;
  return kOk;
}

int Cli::Send(const QStringList& arguments) {
  // The send options may stand anywhere; what is left are the command's words.
  QHash<QString, QString> options;
  const auto taken =
      TakeOptions(arguments, {"port", "file", "encoding"}, {"yes", "keep-going"}, options);
  if (const auto* error = std::get_if<QString>(&taken)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  const QStringList& words = std::get<QStringList>(taken);
  if (const std::optional<QString> help = CommandHelp(words)) {
    out_ << *help;
    return kOk;
  }
  if (words.size() == 1 && WantsHelp(words)) {
    out_ << kSendHelp << CommandWordsHelp();
    return kOk;
  }
  const QString port = options.value(QStringLiteral("port"));
  if (port.isEmpty()) {
    err_ << "send needs --port\n" << kSendHelp;
    return kUsage;
  }
  SendOptions send;
  send.yes = options.contains(QStringLiteral("yes"));
  send.keep_going = options.contains(QStringLiteral("keep-going"));
  if (options.contains(QStringLiteral("file"))) {
    if (!words.isEmpty()) {
      err_ << "give either --file or a command, not both" << Qt::endl;
      return kUsage;
    }
    const QString encoding = options.value(QStringLiteral("encoding"));
    if (encoding == QLatin1String("utf-8")) {
      send.encoding = BatchEncoding::kUtf8;
    } else if (encoding == QLatin1String("gb18030")) {
      send.encoding = BatchEncoding::kGb18030;
    } else if (options.contains(QStringLiteral("encoding"))) {
      err_ << "--encoding must be one of utf-8, gb18030" << Qt::endl;
      return kUsage;
    }
    return SendBatch(port, options.value(QStringLiteral("file")), send);
  }
  if (options.contains(QStringLiteral("encoding")) || send.keep_going) {
    err_ << "--encoding and --keep-going are for --file" << Qt::endl;
    return kUsage;
  }
  const auto checked = CheckCommandWords(words);
  if (const auto* error = std::get_if<QString>(&checked)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  const CommandLine& line = std::get<CheckedCommand>(checked).line;
  if (const std::optional<QString> question = UnconfirmedBroadcast(line, send.yes)) {
    err_ << *question << Qt::endl
         << "(nothing sent: add --yes to send to every device)" << Qt::endl;
    return kUsage;
  }
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  return sender.Send(line);
}

int Cli::SendBatch(const QString& port, const QString& path, const SendOptions& send) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    err_ << "cannot read " << path << ": " << file.errorString() << Qt::endl;
    return kUsage;
  }
  const auto decoded = DecodeBatch(file.readAll(), send.encoding);
  if (const auto* error = std::get_if<BatchError>(&decoded)) {
    err_ << path << ":" << error->line << ": " << error->message << Qt::endl
         << "nothing sent" << Qt::endl;
    return kUsage;
  }
  struct Numbered {
    int line;
    CommandLine command;
  };
  std::vector<Numbered> commands;
  bool bad = false;
  for (const BatchLine& batch_line : std::get<QList<BatchLine>>(decoded)) {
    const QString problem = [&]() -> QString {
      const auto split = SplitWords(batch_line.text);
      if (const auto* error = std::get_if<QString>(&split)) {
        return *error + QStringLiteral(": ") + QuoteInput(batch_line.text);
      }
      QHash<QString, QString> line_options;
      const auto taken = TakeOptions(std::get<QStringList>(split), {}, {"yes"}, line_options);
      if (const auto* error = std::get_if<QString>(&taken)) return *error;
      const QStringList& words = std::get<QStringList>(taken);
      if (words.isEmpty()) return {};
      const auto checked = CheckCommandWords(words);
      if (const auto* error = std::get_if<QString>(&checked)) return *error;
      const CommandLine& line = std::get<CheckedCommand>(checked).line;
      const bool yes = send.yes || line_options.contains(QStringLiteral("yes"));
      if (const std::optional<QString> question = UnconfirmedBroadcast(line, yes)) {
        return *question + QStringLiteral(" (add --yes)");
      }
      commands.push_back({batch_line.number, line});
      return {};
    }();
    if (!problem.isEmpty()) {
      err_ << path << ":" << batch_line.number << ": " << problem << Qt::endl;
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
  int failed = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Each device gets a moment to take in its frame before the next one.
    if (i > 0) Sender::Pause(kFrameGapMs);
    if (sender.Send(commands[i].command) == kOk) continue;
    ++failed;
    const std::size_t left = commands.size() - i - 1;
    if (!send.keep_going) {
      err_ << path << ":" << commands[i].line << ": failed; " << left << " more "
           << (left == 1 ? "command" : "commands") << " not sent" << Qt::endl;
      return kFailed;
    }
    err_ << path << ":" << commands[i].line << ": failed" << Qt::endl;
  }
  if (failed > 0) {
    err_ << path << ": " << failed << " of " << commands.size() << " commands failed" << Qt::endl;
    return kFailed;
  }
  return kOk;
}

int Cli::Decode(QStringList arguments) {
  if (WantsHelp(arguments)) {
    out_ << kDecodeHelp;
    return kOk;
  }
  const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
  const QString text = arguments.isEmpty() ? in_.readAll() : arguments.join(QLatin1Char(' '));
  const auto parsed = ParseHex(text);
  if (const auto* error = std::get_if<QString>(&parsed)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  QByteArrayView rest = std::get<QByteArray>(parsed);
  if (rest.isEmpty()) {
    err_ << "no bytes given" << Qt::endl;
    return kUsage;
  }
  // Frames one after the other, as they were captured from the line.
  bool all_valid = true;
  for (bool first = true; !rest.isEmpty(); first = false) {
    const FrameStart start = FindFrame(rest);
    const qsizetype length = start.kind == FrameStart::Kind::kFrame ? start.length : rest.size();
    const QByteArray bytes = rest.first(length).toByteArray();
    const DecodeOutcome outcome = DecodeFrame(bytes);
    rest = rest.sliced(length);
    if (!outcome.frame) {
      err_ << "malformed frame: " << outcome.problem << Qt::endl;
      return kFailed;
    }
    if (json) {
      out_ << QJsonDocument(FrameJson(*outcome.frame, bytes)).toJson(QJsonDocument::Compact)
           << Qt::endl;
    } else {
      if (!first) out_ << Qt::endl;
      for (const auto& [name, value] : DescribeFrame(*outcome.frame)) {
        out_ << name << ": " << value << Qt::endl;
      }
    }
    all_valid = all_valid && outcome.frame->check_ok;
  }
  return all_valid ? kOk : kFailed;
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
  out_ << PortsText(SystemPorts(), descriptions);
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
  if (!parser.positionalArguments().isEmpty()) {
    err_ << "unexpected argument " << QuoteInput(parser.positionalArguments().first()) << Qt::endl
         << kSimulateHelp;
    return kUsage;
  }
  const std::optional<int> channel =
      CheckField(Field::kChannel, parser.value(QStringLiteral("channel")));
  if (!channel) {
    err_ << FieldErrorText(Field::kChannel) << Qt::endl;
    return kUsage;
  }
  auto* simulator = new Simulator(*channel, out_, err_);
  simulator->setParent(QCoreApplication::instance());
  // Signals are caught first: one that came while the link is being made would
  // otherwise end the program and leave the link behind.
  if (!QuitOnSignals() || !simulator->Start(parser.value(QStringLiteral("link")))) return kFailed;
  return -1;
}

int Cli::Monitor(const QStringList& arguments) {
  QHash<QString, QString> options;
  const auto taken = TakeOptions(arguments, {"port", "log"}, {"raw", "json", "help"}, options);
  if (const auto* error = std::get_if<QString>(&taken)) {
    err_ << *error << Qt::endl;
    return kUsage;
  }
  if (options.contains(QStringLiteral("help")) ||
      std::get<QStringList>(taken) == QStringList{"-h"}) {
    out_ << kMonitorHelp;
    return kOk;
  }
  if (!std::get<QStringList>(taken).isEmpty()) {
    err_ << "unexpected argument " << QuoteInput(std::get<QStringList>(taken).first()) << Qt::endl;
    return kUsage;
  }
  if (options.value(QStringLiteral("port")).isEmpty()) {
    err_ << "monitor needs --port\n" << kMonitorHelp;
    return kUsage;
  }
  MonitorOptions monitor_options;
  monitor_options.raw = options.contains(QStringLiteral("raw"));
  monitor_options.json = options.contains(QStringLiteral("json"));
  monitor_options.log_path = options.value(QStringLiteral("log"));
  auto* monitor =
      new cli::Monitor(options.value(QStringLiteral("port")), monitor_options, out_, err_);
  monitor->setParent(QCoreApplication::instance());
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, monitor,
                   &cli::Monitor::PrintSummary);
  if (!QuitOnSignals() || !monitor->Start()) return kFailed;
  return -1;
}

}  // namespace ledcfg::cli
