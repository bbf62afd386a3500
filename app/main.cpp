/*
 * Starts the game on Qt; the QApplication must exist before any widget.
 */
#include "app/program.h"
#include "ui/qt/ui_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    saihan::useJapaneseUiFont();
    saihan::Program program;
    program.startUp();
    return QApplication::exec();
}
