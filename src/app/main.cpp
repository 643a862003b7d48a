// SPDX-License-Identifier: MIT
// ledcfg: configures the window screens, combined screens, speakers and the
// master module of a queueing hall over one serial line. The protocol library
// turns the operator's values into frames, the serial library puts them on the
// line, and the panel library is the one window that ties the two together.
#include <QApplication>
#include <QByteArrayView>
#include <QCommandLineParser>
#include <QDialog>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "app/display.h"
#include "app/text_output.h"
#include "panel/dialogs.h"
#include "panel/form1.h"
#include "panel/reply_timer.h"
#include "protocol/code_page_936.h"
#include "protocol/line.h"
#include "protocol/messages.h"
#include "protocol/printable.h"
#include "serial/device_port.h"
#include "serial/end_requests.h"
#include "serial/network_port.h"
#include "serial/port_names.h"
#include "serial/serial_link.h"

namespace {

void DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      ledcfg::WithLine(QStringLiteral("Configures LED window and combined screens, wireless "
                                      "speakers and the master module over a serial line at "
                                      "{line}.\nThe manual: USER.md, in /usr/share/doc/ledcfg "
                                      "(docs/USER.md in the sources).")));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A hall to send: a batch file, a sheet (.csv, .tsv) "
                                              "or a workbook (.xlsx), opened in the hall window."),
                               QStringLiteral("[FILE]"));
  parser.addOption({QStringLiteral("port"),
                    QStringLiteral("Open PORT at start-up instead of COM1: COM1 to COM8 select "
                                   "that entry of the port list; any other value is a device "
                                   "(such as a simulator's link) or a serial device server "
                                   "(rfc2217://HOST:PORT, tcp://HOST:PORT) that COM1 stands "
                                   "for."),
                    QStringLiteral("PORT")});
}

bool Has(int argc, char* argv[], QByteArrayView word) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArrayView(argv[i]) == word) return true;
  }
  return false;
}

// --help and --version need no window: they are answered before the window
// system is asked for, so that they work without a display (a packager
// making the man page, a terminal over ssh).
bool AsksForTextOnly(int argc, char* argv[]) {
  for (const char* word : {"--help", "-h", "-?", "--help-all", "--version", "-v"}) {
    if (Has(argc, argv, word)) return true;
  }
  return false;
}

int AnswerTextOnly(int argc, char* argv[]) {
  const std::unique_ptr<QCoreApplication> app = ledcfg::MakeTextOnlyApplication(argc, argv);
  QCommandLineParser parser;
  DescribeOptions(parser);
  // Qt takes -? for help only on Windows; elsewhere it is unknown.
  QStringList arguments = QCoreApplication::arguments();
  const bool asked_help = arguments.removeAll(QStringLiteral("-?")) > 0;
  if (!parser.parse(arguments)) {
    // Said where it can be; the exit status says it in any case.
    static_cast<void>(
        ledcfg::WriteText(QStringLiteral("ledcfg: %1\nTry 'ledcfg --help' for more information.\n")
                              .arg(parser.errorText()),
                          true));
    return 2;
  }
  const bool help = asked_help || parser.isSet(QStringLiteral("help")) ||
                    parser.isSet(QStringLiteral("help-all"));
  const QString text = help ? parser.helpText()
                            : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                            QCoreApplication::applicationVersion());
  return ledcfg::WriteText(text, false) ? 0 : 1;
}

// A usage error (an option it does not know, a value missing) is said
// before the window system is asked for: without a display that would end
// the program before it could say anything. The arguments are read as the
// system gives them; on Windows the window reads them again in full.
std::optional<QString> UsageError(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  DescribeOptions(parser);
  const bool parsed = parser.parse(arguments);
  // A malformed server address can never come to answer: it is a usage
  // error, not a server to wait for.
  const QString port = parsed ? parser.value(QStringLiteral("port")) : QString();
  if (ledcfg::IsNetworkAddress(port)) {
    if (const QString problem = ledcfg::NetworkAddressProblem(port); !problem.isEmpty()) {
      return QStringLiteral("ledcfg: --port %1: %2\nTry 'ledcfg --help' for more information.\n")
          .arg(ledcfg::Printable(port), problem);
    }
  }
  const QStringList files = parsed ? parser.positionalArguments() : QStringList();
  // One hall, and one that is there: a stray word (a port given without
  // --port) is no file to open.
  if (parsed && files.size() <= 1 && (files.isEmpty() || QFileInfo(files[0]).isFile())) {
    return std::nullopt;
  }
  const QString why =
      !parsed ? parser.errorText()
      : files.size() > 1
          ? QStringLiteral("unexpected argument '%1'").arg(ledcfg::Printable(files[1]))
          : QStringLiteral(
                "no such file '%1' (a port is given "
                "with --port)")
                .arg(ledcfg::Printable(files[0]));
  return QStringLiteral("ledcfg: %1\nTry 'ledcfg --help' for more information.\n").arg(why);
}

// Every box still open is answered as closed (Cancel where it asks), so that
// an end asked for from outside is not held up by one.
void CloseBoxes() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) box->reject();
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("ledcfg"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LEDCFG_VERSION));
  if (AsksForTextOnly(argc, argv)) return AnswerTextOnly(argc, argv);
  if (const std::optional<QString> error = UsageError(argc, argv)) {
    // Said where it can be; the exit status says it in any case.
    static_cast<void>(ledcfg::WriteText(*error, true));
    return 2;
  }
  if (const std::optional<QString> missing = ledcfg::MissingDisplay()) {
    static_cast<void>(ledcfg::WriteText(*missing, true));
    return 2;
  }
  ledcfg::SayWhenNoDisplayIsReached();
  QApplication app(argc, argv);
  ledcfg::StopSayingWhenNoDisplayIsReached();
  QCommandLineParser parser;
  DescribeOptions(parser);
  parser.process(app);

  ledcfg::MessageBoxDialogs dialogs;
  // Unconverted text would put wrong bytes on every screen: refuse to start.
  if (!ledcfg::CodePage936Available()) {
    dialogs.ShowError(ledcfg::Text(ledcfg::Message::kCodePageMissing));
    return 1;
  }

  ledcfg::PortArgument port_argument;
  port_argument.resolver = ledcfg::SystemPortFor;
  if (parser.isSet(QStringLiteral("port"))) {
    port_argument = ledcfg::ParsePortArgument(parser.value(QStringLiteral("port")));
  }
  ledcfg::DevicePort port(port_argument.resolver);
  ledcfg::SerialLink link(port);
  ledcfg::QtReplyTimer reply_timer;
  // Asked to end from outside (SIGTERM, SIGHUP, Ctrl-C in its terminal),
  // the window closes as if the operator closed it, whatever box is open:
  // the port is let go. Caught before the window is made, whose start-up
  // may show a box of its own.
  ledcfg::CatchEndRequests();
  ledcfg::Form1* shown = nullptr;
  ledcfg::OnEndRequested(&app, [&shown] {
    CloseBoxes();
    if (shown) shown->close();
    QCoreApplication::quit();
  });
  ledcfg::Form1 window(link, dialogs, reply_timer, port_argument.number);
  if (ledcfg::EndRequested()) {
    window.close();
    ledcfg::EndDone();
    return 0;
  }
  shown = &window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) window.OpenHall(parser.positionalArguments()[0]);
  const int code = app.exec();
  ledcfg::EndDone();
  return code;
}
