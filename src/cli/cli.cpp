#include "cli/cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include "cli/completion.h"
#include "cli/frame_stream.h"
#include "cli/frame_text.h"
#include "cli/help.h"
#include "cli/hex_input.h"
#include "cli/monitor.h"
#include "cli/sender.h"
#include "cli/simulator.h"
#include "serial/end_requests.h"
#include "serial/port_list.h"
#include "serial/port_names.h"

namespace ledcfg::cli {
namespace {

// The window's port list ends here; a port beyond it is given by name.

// A bad line of a file, as the file says it: "hall.txt:3: ".
QString Where(const QString& path, int line) {
  return QStringLiteral("%1:%2: ").arg(path).arg(line);
}

// A batch line's command: its words parsed and its fields checked, or the
// message for what is wrong, which quotes the line.
std::variant<CheckedCommand, QString> CheckLine(const BatchLine& line, bool yes) {
  // Where two files were joined (cat), the second one's byte order mark
  // stands at the start of a line, invisible.
  if (line.text.startsWith(QChar(0xFEFF))) {
    return QStringLiteral(
               "starts with a byte order mark (U+FEFF), as where two files were "
               "joined: remove it: ") +
           QuoteInput(line.text);
  }
  const auto split = SplitWords(line.text);
  if (const auto* error = std::get_if<QString>(&split)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const QStringList& words = std::get<QStringList>(split);
  if (words.isEmpty()) return QString();
  const auto parsed = ParseArguments(SpecOf(Program::kLine), words);
  if (const auto* error = std::get_if<QString>(&parsed)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const Arguments& arguments = std::get<Arguments>(parsed);
  // Help where a command is to be sent is no field: the command would go
  // out with the start-up values in place of the ones meant.
  if (arguments.help) {
    return QStringLiteral("a line of a file cannot ask for help (--help): ") +
           QuoteInput(line.text);
  }
  auto checked = CheckCommand(arguments);
  if (const auto* error = std::get_if<QString>(&checked)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const CheckedCommand& command = std::get<CheckedCommand>(checked);
  if (const std::optional<QString> question =
          UnconfirmedBroadcast(command, yes || arguments.Has("yes"))) {
    return *question + QStringLiteral(" (add --yes): ") + QuoteInput(line.text);
  }
  return checked;
}

// The batch as it was read, once, into a copy of the program's own: what
// is checked is what is sent, whatever happens to the file meanwhile (an
// editor saving it, a script writing it anew), and standard input or a pipe
// is read like a file. The copy is read a piece at a time, so that the
// file's size does not matter.
std::variant<std::unique_ptr<QTemporaryFile>, QString> ReadOnce(QIODevice& source) {
  auto copy = std::make_unique<QTemporaryFile>();
  if (!copy->open()) return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 n = source.read(chunk.data(), chunk.size());
    if (n < 0) return source.errorString();
    if (n == 0) {
      if (source.atEnd() || !source.waitForReadyRead(-1)) break;
      continue;
    }
    if (copy->write(chunk.constData(), n) != n) {
      return QStringLiteral("cannot keep a copy: ") + copy->errorString();
    }
  }
  if (!copy->flush() || !copy->seek(0)) {
    return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  }
  return copy;
}

// What is wrong with the --port a program that needs one was given, if anything.
QString PortProblem(const char* program, const Arguments& arguments) {
  if (!arguments.Has("port")) {
    return QStringLiteral("%1 needs --port (COM1..COM8 or a device)").arg(QLatin1String(program));
  }
  if (arguments.Value("port").isEmpty()) {
    return QStringLiteral("--port \"\" names no port: give COM1..COM8 or a device");
  }
  return {};
}

QString PortDetails(const PortInfo& port) {
  QStringList about;
  if (!port.manufacturer.isEmpty()) about << port.manufacturer;
  if (!port.vendor_id.isEmpty()) {
    about << QStringLiteral("USB %1:%2").arg(port.vendor_id, port.product_id);
  }
  if (!port.serial_number.isEmpty()) about << QStringLiteral("serial ") + port.serial_number;
  if (!port.driver.isEmpty()) about << QStringLiteral("driver ") + port.driver;
  QString text = port.description;
  if (!about.isEmpty()) {
    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' +
            about.join(QStringLiteral(", ")) + u')';
  }
  return text;
}

}  // namespace

Cli::Cli(QIODevice& in, QTextStream& out, QTextStream& err) : in_(in), err_(err), out_(out, err) {}

Cli::~Cli() = default;

int Cli::Usage(const QString& problem) {
  err_ << problem << Qt::endl;
  return kUsage;
}

int Cli::Run(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    err_ << MainUsage();
    return kUsage;
  }
  const QString& first = arguments.first();
  int code = kOk;
  const bool help = first == u"--help" || first == u"-h";
  if ((help || first == u"--version") && arguments.size() > 1) {
    return Usage(
        QStringLiteral("unexpected argument %1 after %2").arg(QuoteInput(arguments[1]), first));
  }
  if (help) {
    out_.Text(MainUsage());
  } else if (first == u"--version") {
    out_.Line(QStringLiteral("ledcfg-cli " LEDCFG_VERSION));
  } else if (const ProgramSpec* program = ProgramNamed(first)) {
    const auto parsed = ParseArguments(*program, arguments.mid(1));
    if (const auto* error = std::get_if<QString>(&parsed)) return Usage(*error);
    const Arguments& given = std::get<Arguments>(parsed);
    if (given.help) {
      out_.Text(given.command ? CommandHelp(*given.command) : ProgramHelp(*program));
    } else {
      switch (program->program) {
        case Program::kFrame:
          code = Frame(given);
          break;
        case Program::kSend:
          code = Send(given);
          break;
        case Program::kDecode:
          code = Decode(given);
          break;
        case Program::kPorts:
          code = Ports(given);
          break;
        case Program::kSimulate:
          code = Simulate(given);
          break;
        case Program::kMonitor:
          code = Monitor(given);
          break;
        case Program::kCompletion:
          code = Completion(given);
          break;
        case Program::kLine:
          break;
      }
    }
  } else {
    err_ << "unknown program " << QuoteInput(first) << "\n" << MainUsage();
    return kUsage;
  }
  if (code == kRunning) return code;
  return !out_.Check() && code == kOk ? int(kFailed) : code;
}

int Cli::Finish(int code) {
  if (monitor_) code = monitor_->Finish(code);
  simulator_.reset();
  EndDone();
  return !out_.Check() && code == kOk ? int(kFailed) : code;
}

int Cli::Frame(const Arguments& arguments) {
  if (!arguments.command) {
    err_ << ProgramHelp(SpecOf(Program::kFrame));
    return kUsage;
  }
  const auto checked = CheckCommand(arguments);
  if (const auto* error = std::get_if<QString>(&checked)) return Usage(*error);
  const BuiltCommand& built = std::get<CheckedCommand>(checked).built;
  if (built.unmappable > 0) err_ << UnmappableWarning(built.unmappable) << Qt::endl;
  out_.Line(HexLine(built.frame));
  return kOk;
}

int Cli::Send(const Arguments& arguments) {
  if (const QString problem = PortProblem("send", arguments); !problem.isEmpty()) {
    return Usage(problem);
  }
  const QString port = arguments.Value("port");
  BatchOptions batch;
  batch.yes = arguments.Has("yes");
  batch.keep_going = arguments.Has("keep-going");
  if (arguments.Has("file")) {
    if (arguments.command)
      return Usage(QStringLiteral("give either --file or a command, not both"));
    const QString path = arguments.Value("file");
    if (path.isEmpty()) return Usage(QStringLiteral("--file \"\" names no file"));
    if (arguments.Has("encoding")) {
      const std::optional<BatchEncoding> encoding = EncodingNamed(arguments.Value("encoding"));
      if (!encoding) {
        QStringList names;
        for (const char* name : Encodings()) names << QLatin1String(name);
        return Usage(QStringLiteral("--encoding must be one of ") + names.join(u", "));
      }
      batch.encoding = *encoding;
    }
    batch.gap_ms = kFrameGapMs;
    if (arguments.Has("gap")) {
      const std::optional<int> gap = ParseDecimal(arguments.Value("gap"));
      if (!gap || *gap > kLongestGapMs) {
        return Usage(QStringLiteral("--gap must be a whole number of milliseconds, 0 to %1")
                         .arg(kLongestGapMs));
      }
      batch.gap_ms = *gap;
    }
    return SendBatch(port, path, batch);
  }
  if (arguments.Has("encoding") || arguments.Has("keep-going") || arguments.Has("gap")) {
    return Usage(QStringLiteral("--encoding, --keep-going and --gap are for --file"));
  }
  if (!arguments.command) return Usage(QStringLiteral("send needs a command or --file"));
  const auto checked = CheckCommand(arguments);
  if (const auto* error = std::get_if<QString>(&checked)) return Usage(*error);
  const CheckedCommand& command = std::get<CheckedCommand>(checked);
  if (const std::optional<QString> question = UnconfirmedBroadcast(command, batch.yes)) {
    err_ << *question << Qt::endl
         << "(nothing sent: add --yes to send to every device)" << Qt::endl;
    return kUsage;
  }
  CatchEndRequests();
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  return sender.Send(command);
}

int Cli::SendBatch(const QString& port, const QString& given_path, const BatchOptions& options) {
  const bool from_input = given_path == u"-";
  const QString path = from_input ? QStringLiteral("(standard input)") : given_path;
  QFile source(given_path);
  if (!from_input && !source.open(QIODevice::ReadOnly)) {
    err_ << "cannot read " << path << ": " << source.errorString() << Qt::endl;
    return kUsage;
  }
  auto once = ReadOnce(from_input ? in_ : source);
  if (const auto* error = std::get_if<QString>(&once)) {
    err_ << "cannot read " << path << ": " << *error << "; nothing sent" << Qt::endl;
    return kUsage;
  }
  QTemporaryFile& file = *std::get<std::unique_ptr<QTemporaryFile>>(once);
  source.close();
  const auto found = FindEncoding(file, options.encoding);
  if (const auto* error = std::get_if<BatchError>(&found)) {
    err_ << Where(path, error->line) << error->message << Qt::endl << "nothing sent" << Qt::endl;
    return kUsage;
  }
  const BatchEncoding encoding = std::get<BatchEncoding>(found);
  const bool was_found = options.encoding == BatchEncoding::kFound;

  // Every line is checked before anything is sent, and nothing is kept of
  // it: the copy is read again to send.
  int commands = 0;
  bool bad = false;
  {
    BatchReader lines(file, encoding, was_found);
    while (const std::optional<BatchReader::Result> next = lines.Next()) {
      if (const auto* error = std::get_if<BatchError>(&*next)) {
        err_ << Where(path, error->line) << error->message << Qt::endl;
        bad = true;
        break;
      }
      const BatchLine& line = std::get<BatchLine>(*next);
      const auto checked = CheckLine(line, options.yes);
      if (const auto* problem = std::get_if<QString>(&checked)) {
        if (problem->isEmpty()) continue;
        err_ << Where(path, line.number) << *problem << Qt::endl;
        bad = true;
      } else {
        ++commands;
      }
    }
  }
  if (bad) {
    err_ << "nothing sent" << Qt::endl;
    return kUsage;
  }
  if (!file.seek(0)) {
    err_ << "cannot read the copy of " << path << ": " << file.errorString() << "; nothing sent"
         << Qt::endl;
    return kUsage;
  }

  CatchEndRequests();
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  if (!sender.Open()) return kFailed;
  BatchReader lines(file, encoding, was_found);
  int sent = 0;
  int failed = 0;
  int last_line = 0;
  auto not_sent = [&](int left) {
    return QStringLiteral("%1 more %2 not sent").arg(left).arg(left == 1 ? "command" : "commands");
  };
  while (const std::optional<BatchReader::Result> next = lines.Next()) {
    const BatchLine* line = std::get_if<BatchLine>(&*next);
    const auto checked = line ? CheckLine(*line, options.yes)
                              : std::variant<CheckedCommand, QString>(QStringLiteral("unreadable"));
    const auto* problem = std::get_if<QString>(&checked);
    if (problem && problem->isEmpty()) continue;  // a comment or an empty line
    if (problem) {
      // The copy is the program's own: only a failing disk changes it.
      err_ << Where(path, line ? line->number : std::get<BatchError>(*next).line)
           << "the copy of the file no longer reads as it was checked; "
           << not_sent(commands - sent - failed) << Qt::endl;
      return kFailed;
    }
    // Each device gets a moment to take in its frame before the next one.
    if (sent + failed > 0 && !Sender::Pause(options.gap_ms)) break;
    const int left = commands - sent - failed - 1;
    last_line = line->number;
    if (sender.Send(std::get<CheckedCommand>(checked), Where(path, line->number)) == kOk) {
      ++sent;
      continue;
    }
    ++failed;
    if (!options.keep_going || EndRequested()) {
      err_ << Where(path, line->number) << "failed; " << not_sent(left) << Qt::endl;
      return kFailed;
    }
    err_ << Where(path, line->number) << "failed" << Qt::endl;
  }
  if (EndRequested() && sent + failed < commands) {
    err_ << path << ": ended after line " << last_line << "; " << not_sent(commands - sent - failed)
         << Qt::endl;
    return kFailed;
  }
  if (failed > 0) {
    err_ << path << ": " << failed << " of " << commands << " commands failed" << Qt::endl;
    return kFailed;
  }
  return kOk;
}

int Cli::Decode(const Arguments& arguments) {
  const bool json = arguments.Has("json");
  out_.set_buffered(buffered_output_);
  // Frames are split as the monitor splits the line, a blank line standing
  // for its silence, and each is told as soon as it is whole.
  int bad_checks = 0;
  int bad_frames = 0;
  int cut = 0;
  qint64 noise = 0;
  bool first = true;
  // One block a frame, made whole and handed on in one piece.
  QString text;
  auto block = [&](const QList<std::pair<QString, QString>>& fields) {
    text.clear();
    if (!first) text += u'\n';
    first = false;
    for (const auto& [name, value] : fields) {
      text += name;
      text += u": ";
      text += value;
      text += u'\n';
    }
    out_.Text(text);
  };
  auto object = [&](const QJsonObject& object) {
    out_.Line(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
  };
  auto tell = [&](const QList<FrameStream::Piece>& pieces) {
    for (const FrameStream::Piece& piece : pieces) {
      const QString hex = HexLine(piece.bytes);
      QString problem;
      switch (piece.kind) {
        case FrameStream::Piece::Kind::kNoise:
          noise += piece.bytes.size();
          json ? object({{"kind", "noise"}, {"hex", hex}}) : block({{"noise", hex}});
          continue;
        case FrameStream::Piece::Kind::kIncomplete:
          ++cut;
          json ? object({{"kind", "incomplete"}, {"hex", hex}}) : block({{"cut short", hex}});
          continue;
        case FrameStream::Piece::Kind::kTooLong:
          problem =
              QStringLiteral("too long: no end mark in its first %1 bytes").arg(LongestFrame());
          break;
        case FrameStream::Piece::Kind::kFrame: {
          const DecodeOutcome outcome = DecodeFrame(piece.bytes);
          if (outcome.frame) {
            if (outcome.frame->has_check_byte && !outcome.frame->check_ok) ++bad_checks;
            json ? object(FrameJson(*outcome.frame, piece.bytes))
                 : block(DescribeFrame(*outcome.frame));
            continue;
          }
          problem = outcome.problem;
          break;
        }
      }
      ++bad_frames;
      json ? object({{"kind", "bad"}, {"problem", problem}, {"hex", hex}})
           : block({{"malformed frame", problem}, {"bytes", hex}});
    }
  };
  FrameStream stream;
  HexInput input([&](const QByteArray& bytes) { tell(stream.Feed(bytes)); },
                 [&] { tell(stream.Flush()); });
  QString fault;
  if (!arguments.operands.isEmpty()) {
    fault = input.Feed(arguments.operands.join(u' ').toUtf8());
  } else {
    constexpr qint64 kChunk = 64 * 1024;
    qint64 last = kChunk;
    while (fault.isEmpty() && !out_.failed()) {
      // Before a wait for more input, what is told so far goes out.
      if (last < kChunk) out_.Check();
      const QByteArray more = in_.read(kChunk);
      last = more.size();
      if (more.isEmpty() && (in_.atEnd() || !in_.waitForReadyRead(-1))) break;
      fault = input.Feed(more);
    }
  }
  // Output that takes no more ends it, said once already; the input was left
  // unread, so nothing is said of it.
  if (out_.failed()) return kFailed;
  if (fault.isEmpty()) fault = input.End();
  tell(stream.Flush());
  if (!fault.isEmpty()) return Usage(fault);
  if (!input.any_bytes()) return Usage(QStringLiteral("no bytes given"));
  if (bad_checks + bad_frames + cut + noise == 0) return kOk;
  QStringList what;
  if (bad_checks) what << QStringLiteral("%1 with a wrong check byte").arg(bad_checks);
  if (bad_frames) what << QStringLiteral("%1 malformed").arg(bad_frames);
  if (cut) what << QStringLiteral("%1 cut short").arg(cut);
  if (noise) what << QStringLiteral("%1 bytes of no frame").arg(noise);
  err_ << "not every frame is valid: " << what.join(QStringLiteral(", ")) << Qt::endl;
  return kFailed;
}

int Cli::Ports(const Arguments& arguments) {
  const QList<PortInfo> ports = SystemPortList();
  if (ports.isEmpty() && !arguments.Has("json")) {
    out_.Line(QStringLiteral("no serial port on this system (a USB adapter not plugged in?)"));
  }
  for (const PortInfo& port : ports) {
    const QString name = QStringLiteral("COM%1").arg(port.number);
    const bool listed = port.number <= kListedPorts;
    if (arguments.Has("json")) {
      QJsonObject object{{"number", port.number},
                         {"name", name},
                         {"device", port.device},
                         {"description", port.description},
                         {"manufacturer", port.manufacturer},
                         {"vendor_id", port.vendor_id},
                         {"product_id", port.product_id},
                         {"serial_number", port.serial_number},
                         {"driver", port.driver},
                         {"busy", port.busy},
                         {"in_window_list", listed}};
      out_.Line(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
      continue;
    }
    QStringList columns{name};
    if (port.device != name) columns << port.device;
    const QString details = PortDetails(port);
    if (!details.isEmpty()) columns << details;
    if (port.busy) columns << QStringLiteral("held by another program");
    if (!listed) {
      columns << QStringLiteral("beyond the window's COM8: start it with ledcfg --port %1%2")
                     .arg(port.device, port.device == name
                                           ? QStringLiteral(", or renumber it in Device Manager")
                                           : QString());
    }
    out_.Line(columns.join(QStringLiteral("  ")));
  }
  return kOk;
}

int Cli::Simulate(const Arguments& arguments) {
  int channel = 23;
  if (arguments.Has("channel")) {
    const std::optional<int> given = CheckNumber(Field::kChannel, arguments.Value("channel"));
    if (!given) return Usage(FieldErrorText(Field::kChannel));
    channel = *given;
  }
  if (arguments.Has("link") && arguments.Value("link").isEmpty()) {
    return Usage(QStringLiteral("--link \"\" names no path"));
  }
  if (const std::optional<QString> why = Simulator::Unsupported()) return Usage(*why);
  // Requests to end are caught first: one that came while the link is being
  // made would otherwise end the program and leave the link behind.
  if (!CatchEndRequests()) {
    err_ << "cannot catch Ctrl-C and SIGTERM, so the link would be left behind" << Qt::endl;
    return kFailed;
  }
  simulator_ = std::make_unique<Simulator>(channel, out_, err_);
  if (!simulator_->Start(arguments.Value("link"))) {
    simulator_.reset();
    return kFailed;
  }
  OnEndRequested(QCoreApplication::instance(), [] { QCoreApplication::exit(kOk); });
  return kRunning;
}

int Cli::Monitor(const Arguments& arguments) {
  if (const QString problem = PortProblem("monitor", arguments); !problem.isEmpty()) {
    return Usage(problem);
  }
  if (arguments.Has("log") && arguments.Value("log").isEmpty()) {
    return Usage(QStringLiteral("--log \"\" names no file"));
  }
  MonitorOptions options;
  options.raw = arguments.Has("raw");
  options.json = arguments.Has("json");
  options.follow = arguments.Has("follow");
  options.log_path = arguments.Value("log");
  if (!CatchEndRequests()) {
    err_ << "cannot catch Ctrl-C and SIGTERM, so no summary could be printed" << Qt::endl;
    return kFailed;
  }
  monitor_ = std::make_unique<cli::Monitor>(arguments.Value("port"), options, out_, err_);
  if (!monitor_->Start()) {
    monitor_.reset();
    return kFailed;
  }
  QObject::connect(monitor_.get(), &cli::Monitor::Ended, QCoreApplication::instance(),
                   [](int code) { QCoreApplication::exit(code); });
  OnEndRequested(monitor_.get(), [] { QCoreApplication::exit(kOk); });
  return kRunning;
}

int Cli::Completion(const Arguments& arguments) {
  if (arguments.operands.isEmpty()) return Usage(QStringLiteral("completion needs a shell: bash"));
  if (arguments.operands.size() > 1) {
    return Usage(QStringLiteral("unexpected argument %1").arg(QuoteInput(arguments.operands[1])));
  }
  if (arguments.operands.first() != u"bash") {
    return Usage(QStringLiteral("completion knows only bash, not %1")
                     .arg(QuoteInput(arguments.operands.first())));
  }
  out_.Text(BashCompletion());
  return kOk;
}

}  // namespace ledcfg::cli
