// The game as it starts up, ending right after the main window's first
// paint: what bench/run.sh times against the bare-Qt floor. It links what
// the game links and nothing more.
#include "first_paint.h"
#include "app/qt/display.h"
#include "app/qt/program.h"
#include "ui/qt/ui_font.h"

int main(int argc, char* argv[])
{
    const auto app = saihan::connectToDisplay(argc, argv);
    saihan::useJapaneseUiFont();
    saihan::QtProgram program;
    QuitAfterFirstPaint quit(program.form);
    program.startUp();
    return QApplication::exec();
}
