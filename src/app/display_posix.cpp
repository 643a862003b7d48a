// SPDX-License-Identifier: MIT
#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>

#include "app/display.h"
#include "app/text_output.h"

namespace ledcfg {
namespace {

// Words the missing-display message and gives it at two moments: before the window system is asked
// for, judged from the environment alone, and while it starts, from a Qt message handler that
// catches the fatal platform plugin message. Both put their reason through the same bilingual
// text. The handler goes in and comes out as a pair, with the previous one kept in between.
QString Said(const QString& why) {
  return QStringLiteral(
             "ledcfg: no display to show the window on: %1\n"
             "  start it in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY\n"
             "ledcfg：没有可以显示窗口的显示器：请在桌面会话中启动，或设置DISPLAY或WAYLAND_"
             "DISPLAY\n")
      .arg(why);
}

QtMessageHandler earlier = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt's own advice is to reinstall, which would not help: the display
  // given is not there, or refused the program.
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
    static_cast<void>(WriteText(
        Said(QStringLiteral("the display could not be reached (DISPLAY=%1, "
                            "WAYLAND_DISPLAY=%2)")
                 .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"))),
        true));
    // Ends the process here, without destructors or exit handlers, so control never returns to
    // Qt's own abort.
    std::_Exit(2);
  }
  if (earlier) earlier(type, context, message);
}

}  // namespace

std::optional<QString> MissingDisplay() {
  // Another platform (offscreen, vnc, linuxfb) needs neither.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // Matched by prefix, so "wayland-egl" still needs a display; an empty setting does too.
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
    return std::nullopt;
  }
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  return Said(QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
}

void SayWhenNoDisplayIsReached() { earlier = qInstallMessageHandler(OnMessage); }

// Without an earlier install the saved handler is null, which gives Qt's default.
void StopSayingWhenNoDisplayIsReached() { qInstallMessageHandler(earlier); }

}  // namespace ledcfg
