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

[[noreturn]] void exitWithoutADisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "saihan: no display found%s%s. Start it from a desktop session, or under a virtual X server: "
                 "xvfb-run ./saihan (Debian package xvfb).\n",
                 display.isEmpty() ? "" : " at DISPLAY=", display.constData());
    std::exit(EXIT_FAILURE);
}

bool platformNeedsADisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

// What Qt says while it connects; shown only if it does connect, since a
// failure is told by our own line.
std::vector<std::string> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        exitWithoutADisplay();
    heldMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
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
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        exitWithoutADisplay();
    preferXWayland();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : heldMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    heldMessages.clear();
    useUtf8CharacterType();
    return app;
}

} // namespace saihan
