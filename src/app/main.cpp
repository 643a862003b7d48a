// ledcfg: configures the window screens, combined screens, speakers and the
// master module of a queueing hall over one serial line. The protocol library
// turns the operator's values into frames, the serial library puts them on the
// line, and the panel library is the one window that ties the two together.
#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "panel/dialogs.h"
#include "panel/form1.h"
#include "panel/reply_timer.h"
#include "protocol/code_page_936.h"
#include "protocol/messages.h"
#include "serial/end_requests.h"
#include "serial/port_names.h"
#include "serial/qt_serial_port.h"
#include "serial/serial_link.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ledcfg"));
  QApplication::setApplicationVersion(QStringLiteral(LEDCFG_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Configures LED window and combined screens, wireless speakers and the master module "
      "over a serial line at 9600,n,8,1."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption({QStringLiteral("port"),
                    QStringLiteral("Open PORT at start-up instead of COM1: COM1 to COM8 select "
                                   "that entry of the port list; any other value is a device "
                                   "(such as a simulator's link) that COM1 stands for."),
                    QStringLiteral("PORT")});
  parser.process(app);

  // The boxes' standard buttons speak Chinese like the rest of the window.
  QTranslator qt_translator;
  if (qt_translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(&qt_translator);
  }
  // Unconverted text would put wrong bytes on every screen: refuse to start.
  if (!ledcfg::CodePage936Available()) {
    QMessageBox::critical(nullptr, ledcfg::Text(ledcfg::Message::kErrorTitle),
                          ledcfg::Text(ledcfg::Message::kCodePageMissing));
    return 1;
  }

  ledcfg::PortArgument port_argument;
  port_argument.resolver = ledcfg::SystemPortFor;
  if (parser.isSet(QStringLiteral("port"))) {
    port_argument = ledcfg::ParsePortArgument(parser.value(QStringLiteral("port")));
  }
  ledcfg::QtSerialPort port(port_argument.resolver);
  ledcfg::SerialLink link(port);
  ledcfg::MessageBoxDialogs dialogs;
  ledcfg::QtReplyTimer reply_timer;
  ledcfg::Form1 window(link, dialogs, reply_timer, port_argument.number);
  // Asked to end from outside (SIGTERM, SIGHUP, Ctrl-C in its terminal),
  // the window closes as if the operator closed it: the port is let go.
  ledcfg::CatchEndRequests();
  ledcfg::OnEndRequested(&window, [&window] { window.close(); });
  window.show();
  const int code = app.exec();
  ledcfg::EndDone();
  return code;
}
