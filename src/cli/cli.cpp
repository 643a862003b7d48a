// SPDX-License-Identifier: MIT
#include "cli/cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli/completion.h"
#include "cli/help.h"
#include "cli/monitor.h"
#include "cli/sender.h"
#include "cli/simulator.h"
#include "hall/batch_line.h"
#include "hall/frame_text.h"
#include "hall/sheet.h"
#include "protocol/printable.h"
#include "serial/end_requests.h"
#include "serial/port_list.h"
#include "serial/port_names.h"

namespace ledcfg::cli {
namespace {

// What an adapter says of itself is its maker's words: any USB device may
// carry escape sequences in them, so they are shown, never obeyed.
QString PortDetails(const PortInfo& port) {
  QStringList about;
  if (!port.manufacturer.isEmpty()) about << port.manufacturer;
  if (!port.vendor_id.isEmpty()) {
    // The product id is shown only beside a vendor id. Description "Adapter", vendor 1234, product
    // 5678 and driver "abc" give: Adapter (USB 1234:5678, driver abc).
    about << QStringLiteral("USB %1:%2").arg(port.vendor_id, port.product_id);
  }
  if (!port.serial_number.isEmpty()) about << QStringLiteral("serial ") + port.serial_number;
  if (!port.driver.isEmpty()) about << QStringLiteral("driver ") + port.driver;
  QString text = port.description;
  if (!about.isEmpty()) {
    // The space goes in only after a description, so that a port without one starts at the
    // bracket. With nothing known at all the text stays empty and Ports leaves the column out.
    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' +
            about.join(QStringLiteral(", ")) + u')';
  }
  return Printable(text);
}

}  // namespace

Cli::Cli(QIODevice& in, QTextStream& out, QTextStream& err) : in_(in), err_(err), out_(out, err) {}

// Defined where the monitor and simulator headers are included: a unique_ptr needs the complete
// type to delete what it holds.
Cli::~Cli() = default;

int Cli::Usage(const QString& problem) {
  err_ << problem << Qt::endl;
  return kUsage;
}

// Gives the exit code, or kRunning when a simulator or monitor has been started. Then the
// application's event loop has to run, and Finish is to be called with the code the loop ended
// with.
int Cli::Run(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    err_ << MainUsage();
    return kUsage;
  }
  const QString& first = arguments.first();
  int code = kOk;
  const bool help = first == u"--help" || first == u"-h";
  // Only --help and --version as the first word are checked for extra words here; what follows a
  // program's name is left to ParseArguments.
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
    // Help wins over running: send with a command word and --help prints that command's help and
    // opens no port.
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
        case Program::kCheck:
          code = Check(given);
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
      }
    }
  } else {
    err_ << "unknown program " << QuoteInput(first) << "\n" << MainUsage();
    return kUsage;
  }
  // Still running means more output to come, so the check of the output is left to Finish.
  if (code == kRunning) return code;
  // Output that could not be written turns a success into kFailed, but a failure already found
  // keeps its own code.
  return !out_.Check() && code == kOk ? int(kFailed) : code;
}

int Cli::Finish(int code) {
  // The monitor goes first because its Finish may replace the code and still writes the summary;
  // the output is checked last so that a summary that failed to print counts too.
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
  // A warning, not an error: it goes to the error stream, so that the standard output holds
  // nothing but the hex line, and the frame is still printed.
  if (built.unmappable > 0) err_ << UnmappableWarning(built.unmappable) << Qt::endl;
  out_.Line(HexLine(built.frame));
  return kOk;
}

namespace {

// --reply-wait, or the window's wait; what is wrong with it.
std::variant<int, QString> ReplyWaitOf(const Arguments& arguments) {
  if (!arguments.Has("reply-wait")) return kReplyWaitMs;
  const std::optional<int> wait = ParseDecimal(arguments.Value("reply-wait"));
  // 0 is refused here, where --gap takes it. The option missing altogether has already returned
  // the window's wait above.
  if (!wait || *wait < 1 || *wait > kLongestReplyWaitMs) {
    return QStringLiteral("--reply-wait must be a whole number of milliseconds, 1 to %1")
        .arg(kLongestReplyWaitMs);
  }
  return *wait;
}

}  // namespace

// Shared by Send and Check. It only reads the arguments and stops at the first thing wrong, so
// both can call it before a port is opened. An option that was not given leaves its default.
std::variant<Cli::BatchOptions, QString> Cli::BatchOptionsOf(const Arguments& arguments) {
  BatchOptions batch;
  batch.yes = arguments.Has("yes");
  batch.keep_going = arguments.Has("keep-going");
  const auto reply_wait = ReplyWaitOf(arguments);
  if (const auto* problem = std::get_if<QString>(&reply_wait)) return *problem;
  batch.reply_wait_ms = std::get<int>(reply_wait);
  if (arguments.Has("encoding")) {
    const std::optional<BatchEncoding> encoding = EncodingNamed(arguments.Value("encoding"));
    if (!encoding) {
      QStringList names;
      for (const char* name : Encodings()) names << QLatin1String(name);
      return QStringLiteral("--encoding must be one of ") + names.join(u", ");
    }
    batch.encoding = *encoding;
  }
  batch.sheet = arguments.Has("sheet");
  batch.sheet_name = arguments.Value("sheet-name");
  if (arguments.Has("command")) {
    // The value is looked up trimmed, but the message below quotes it as it was typed.
    batch.command = CommandNamed(TrimmedField(arguments.Value("command")));
    if (!batch.command) {
      return QStringLiteral("unknown command %1 for --command")
          .arg(QuoteInput(arguments.Value("command")));
    }
  }
  batch.gap_ms = kFrameGapMs;
  if (arguments.Has("gap")) {
    const std::optional<int> gap = ParseDecimal(arguments.Value("gap"));
    if (!gap || *gap > kLongestGapMs) {
      return QStringLiteral("--gap must be a whole number of milliseconds, 0 to %1")
          .arg(kLongestGapMs);
    }
    batch.gap_ms = *gap;
  }
  return batch;
}

// Sends either a file through SendBatch or the one command on the line. The arguments are checked
// first, from the port to the command's fields and the broadcast question, and for a single
// command the port is opened only once all of that has passed.
int Cli::Send(const Arguments& arguments) {
  if (const QString problem = PortProblem("send", arguments); !problem.isEmpty()) {
    return Usage(problem);
  }
  const QString port = arguments.Value("port");
  const auto options = BatchOptionsOf(arguments);
  if (const auto* problem = std::get_if<QString>(&options)) return Usage(*problem);
  const BatchOptions& batch = std::get<BatchOptions>(options);
  if (arguments.Has("file")) {
    if (arguments.command) {
      return Usage(QStringLiteral("give either --file or a command, not both"));
    }
    const QString path = arguments.Value("file");
    // Has tells an empty --file= from none at all; by its value alone the two would look the same.
    if (path.isEmpty()) return Usage(QStringLiteral("--file \"\" names no file"));
    // A command for the rows makes sense only for a sheet, which is known by the file's ending or
    // by --sheet; a plain batch file names a command on each line.
    if (batch.command && !batch.sheet && !IsSheetName(path)) {
      return Usage(
          QStringLiteral("--command is for a sheet (a file ending in .csv, .tsv or .xlsx, or "
                         "--sheet)"));
    }
    return SendBatch(port, path, batch);
  }
  // The file branch has returned by now, so any of these options was given without --file. The
  // message lists the whole set, not just the ones given.
  const std::span<const char* const> file_only = FileOnlyOptions();
  if (std::any_of(file_only.begin(), file_only.end(),
                  [&](const char* name) { return arguments.Has(name); })) {
    QStringList names;
    for (const char* name : file_only) names << QStringLiteral("--") + name;
    // All names but the last are joined by commas and the last follows "and": three names read
    // "--a, --b and --c are for --file".
    return Usage(QStringLiteral("%1 and %2 are for --file")
                     .arg(names.mid(0, names.size() - 1).join(", "), names.last()));
  }
  if (!arguments.command) return Usage(QStringLiteral("send needs a command or --file"));
  const auto checked = CheckCommand(arguments);
  if (const auto* error = std::get_if<QString>(&checked)) return Usage(*error);
  const CheckedCommand& command = std::get<CheckedCommand>(checked);
  // Asked before the port is opened, so a broadcast without --yes ends as a usage error with
  // nothing on the line.
  if (const std::optional<QString> question = UnconfirmedBroadcast(command, batch.yes)) {
    err_ << *question << Qt::endl
         << "(nothing sent: add --yes to send to every device)" << Qt::endl;
    return kUsage;
  }
  // Caught before Open, so that a request to end does not simply kill the program while it opens
  // the port or waits for an answer.
  CatchEndRequests();
  Sender sender(port, out_, err_);
  sender.set_show_progress(progress_on_err_);
  sender.set_reply_wait_ms(batch.reply_wait_ms);
  if (!sender.Open()) return kFailed;
  // A failed send returns its own code at once; Settle is called only after a success, and its
  // code is then the program's.
  if (const ExitCode sent = sender.Send(command); sent != kOk) return sent;
  return sender.Settle({});
}

int Cli::Ports(const Arguments& arguments) {
  const QList<PortInfo> ports = SystemPortList();
  // With --json an empty list prints nothing at all, so a script that reads one object a line
  // never meets a sentence.
  if (ports.isEmpty() && !arguments.Has("json")) {
    out_.Line(
        QStringLiteral("no serial port on this system (a USB adapter not plugged in?); a "
                       "device server is given by its address, rfc2217://HOST:PORT"));
  }
  for (const PortInfo& port : ports) {
    const QString name = QStringLiteral("COM%1").arg(port.number);
    // Drives both the in_window_list value in JSON and the hint in the text listing.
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
    // On Windows the device is usually the COM name itself and would be shown twice; on Linux it
    // is a path such as /dev/ttyUSB0.
    if (port.device != name) columns << Printable(port.device);
    const QString details = PortDetails(port);
    if (!details.isEmpty()) columns << details;
    if (port.busy) columns << QStringLiteral("held by another program");
    if (!listed) {
      // Both parts go into one arg call, so a %2 inside a device name would not be taken for the
      // second place. Renumbering is offered only where the device is the COM name itself, as on
      // Windows.
      columns << QStringLiteral("beyond the window's COM8: start it with ledcfg --port %1%2")
                     .arg(Printable(port.device),
                          port.device == name ? QStringLiteral(", or renumber it in Device Manager")
                                              : QString());
    }
    out_.Line(columns.join(QStringLiteral("  ")));
  }
  return kOk;
}

int Cli::Simulate(const Arguments& arguments) {
  int channel = kSimulatedChannel;
  if (arguments.Has("channel")) {
    // The same check as for a command's channel field, so the simulator takes the same range and
    // gives the same message.
    const std::optional<int> given = CheckNumber(Field::kChannel, arguments.Value("channel"));
    if (!given) return Usage(FieldErrorText(Field::kChannel));
    channel = *given;
  }
  // Without --link the value is empty as well, and Start gets that empty text; an empty value that
  // was typed is therefore refused here, where Has can still tell the two apart.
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
  // Held in a member because it has to outlive this call: it works from the event loop that runs
  // after kRunning is returned, until Finish destroys it.
  simulator_ = std::make_unique<Simulator>(channel, out_, err_);
  if (!simulator_->Start(arguments.Value("link"))) {
    simulator_.reset();
    return kFailed;
  }
  // The handler only ends the event loop; the simulator is taken down afterwards, in Finish.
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
  // Each flag counts as 0 or 1, so --raw with --csv makes 2 and is refused, while none at all is
  // fine.
  if (int(arguments.Has("raw")) + int(arguments.Has("json")) + int(arguments.Has("csv")) > 1) {
    return Usage(QStringLiteral("give one of --raw, --json and --csv"));
  }
  MonitorOptions options;
  options.raw = arguments.Has("raw");
  options.json = arguments.Has("json");
  options.csv = arguments.Has("csv");
  options.follow = arguments.Has("follow");
  options.log_path = arguments.Value("log");
  if (!CatchEndRequests()) {
    err_ << "cannot catch Ctrl-C and SIGTERM, so no summary could be printed" << Qt::endl;
    return kFailed;
  }
  // The cli:: is needed: inside a member of Cli the plain name Monitor means this method, not the
  // class.
  monitor_ = std::make_unique<cli::Monitor>(arguments.Value("port"), options, out_, err_);
  if (const int started = monitor_->Start(); started != kOk) {
    // Asked to end while a device server was being waited for: the end
    // as at any other time, with the summary.
    const int code = monitor_->abandoned() ? monitor_->Finish(kOk) : started;
    // The code returned is not kRunning and the monitor is already finished; dropping it keeps a
    // later call of Finish from finishing it a second time.
    monitor_.reset();
    return code;
  }
  // Covers a monitor that ends by itself: the code it gives becomes the event loop's, and from
  // there reaches Finish.
  QObject::connect(monitor_.get(), &cli::Monitor::Ended, QCoreApplication::instance(),
                   [](int code) { QCoreApplication::exit(code); });
  // An end on request counts as kOk at first; the monitor's own Finish may still change that.
  OnEndRequested(monitor_.get(), [] { QCoreApplication::exit(kOk); });
  return kRunning;
}

int Cli::Completion(const Arguments& arguments) {
  if (arguments.operands.isEmpty()) return Usage(QStringLiteral("completion needs a shell: bash"));
  if (arguments.operands.size() > 1) {
    return Usage(QStringLiteral("unexpected argument %1").arg(QuoteInput(arguments.operands[1])));
  }
  // Compared exactly, so "Bash" is refused as well.
  if (arguments.operands.first() != u"bash") {
    return Usage(QStringLiteral("completion knows only bash, not %1")
                     .arg(QuoteInput(arguments.operands.first())));
  }
  out_.Text(BashCompletion());
  return kOk;
}

}  // namespace ledcfg::cli
