// ledcfg-cli: the window's commands from the command line, for scripting a
// hall, reading captured frames and trying it all on a simulated bus.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "cli/cli.h"
#include "protocol/code_page_936.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream in(stdin);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!ledcfg::CodePage936Available()) {
    err << "this build cannot convert text to code page 936 (GBK)" << Qt::endl;
    return 1;
  }
  ledcfg::cli::Cli cli(in, out, err);
  cli.set_progress_on_err(isatty(fileno(stderr)));
  const int code = cli.Run(app.arguments().mid(1));
  out.flush();
  err.flush();
  // A negative code leaves a long-running program, the simulator, to the event loop.
  return code >= 0 ? code : app.exec();
}
