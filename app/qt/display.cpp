#include "app/qt/display.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <langinfo.h>

namespace saihan {

namespace {

bool platformNeedsADisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

// What Qt says while it connects, shown once it has connected or failed:
// a warning printed before the window system is up would be lost otherwise.
std::vector<std::string> heldMessages;

void showHeldMessages()
{
    for (const std::string& message : heldMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    heldMessages.clear();
}

// A display is set but Qt cannot use it: Qt's own words say why, and ours
// say which display it was.
void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    heldMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
    if (type != QtFatalMsg)
        return;
    showHeldMessages();
    std::fprintf(stderr,
                 "saihan: could not start on the display (DISPLAY=%s, WAYLAND_DISPLAY=%s); Qt's reason is above.\n",
                 qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    std::exit(EXIT_FAILURE);
}

// On Wayland Qt 6.4 draws its own title bar, whose maximize button makes the
// compositor cut off a fixed-size window, game and all. Through XWayland the
// compositor draws the frame and keeps the fixed size.
void preferXWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Qt hands the system UTF-8 whatever the locale says, but X's older title
// property is written in the locale's own encoding: outside a UTF-8 locale
// window lists that read it would show the title's raw bytes.
void useUtf8CharacterType()
{
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8" || codeset == "utf8")
        return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name))
            return;
    }
}

} // namespace

std::unique_ptr<QApplication> connectToDisplay(int& argc, char** argv)
{
    if (platformNeedsADisplay() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("saihan: no display found (DISPLAY and WAYLAND_DISPLAY are unset). Start it from a desktop "
                   "session, or under a virtual X server: xvfb-run ./saihan (Debian package xvfb).\n",
                   stderr);
        std::exit(EXIT_FAILURE);
    }
    preferXWayland();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    showHeldMessages();
    useUtf8CharacterType();
    return app;
}

} // namespace saihan
