#include "app/qt/display.h"
#include "app/qt/program.h"
#include "app/qt/standard_streams.h"
#include "ui/qt/ui_font.h"

int main(int argc, char* argv[])
{
    saihan::openStandardStreams();
    const auto app = saihan::connectToDisplay(argc, argv);
    // The windows' class under X and the program's id under Wayland, whatever
    // the file is called: the desktop entry names them to match its windows.
    QCoreApplication::setApplicationName(QStringLiteral("saihan"));
    QGuiApplication::setDesktopFileName(QStringLiteral("saihan"));
    saihan::useJapaneseUiFont();
    saihan::QtProgram program;
    program.startUp();
    return QApplication::exec();
}
