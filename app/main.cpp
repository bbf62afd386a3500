#include "game/clock_random.h"
#include "game/game.h"
#include "scores/score_table.h"
#include "ui/main_window.h"
#include "ui/qt_toolkit.h"
#include "ui/ui_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    saihan::useJapaneseUiFont();

    saihan::MainForm form;
    saihan::QtToolkit toolkit(form);
    saihan::ClockRandom random;
    saihan::ScoreTable table;
    saihan::Game game(toolkit, random, table);

    form.connectTo(game, table, toolkit);
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
