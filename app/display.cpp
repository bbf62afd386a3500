/*
 * Creates the QApplication, or ends the process with one line on stderr when there is no display
 * to connect to. The environment is checked first. While the constructor runs, a temporary handler
 * collects Qt's messages in heldMessages, and they are printed once the earlier handler is back.
 */
#include "app/display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace saihan {

namespace {

constexpr const char* kNoDisplay =
    "saihan: no display found. Start it from a desktop session, or under a virtual X server: "
    "xvfb-run ./saihan (Debian package xvfb).\n";

[[noreturn]] void exitWithoutADisplay()
{
    std::fputs(kNoDisplay, stderr);
    std::exit(EXIT_FAILURE);
}

bool platformNeedsADisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An unset variable counts as needing a display; a platform such as "offscreen" does not.
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

// What Qt says while it connects; shown only if it does connect, since a
// failure is told by our own line.
std::vector<std::string> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt aborts the process when a fatal message's handler returns, so this must not return.
    // Messages held so far are not printed.
    if (type == QtFatalMsg)
        exitWithoutADisplay();
    heldMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
}

} // namespace

// QApplication keeps the reference to argc, so the caller's variable must outlive the result.
std::unique_ptr<QApplication> connectToDisplay(int& argc, char** argv)
{
    if (platformNeedsADisplay() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        exitWithoutADisplay();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : heldMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    heldMessages.clear();
    return app;
}

} // namespace saihan
