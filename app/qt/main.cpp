/*
 * Runs the game on Qt; app is declared before program, so the windows are destroyed before the
 * QApplication.
 */
#include "app/qt/display.h"
#include "app/qt/program.h"
#include "app/qt/standard_streams.h"
#include "ui/qt/ui_font.h"

int main(int argc, char* argv[])
{
    saihan::openStandardStreams();
    const auto app = saihan::connectToDisplay(argc, argv);
    saihan::useJapaneseUiFont();
    saihan::QtProgram program;
    program.startUp();
    return QApplication::exec();
}
