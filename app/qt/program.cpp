/*
 * Connects the form to its game, which startUp loads before showing.
 */
#include "app/qt/program.h"

namespace saihan {

Program::Program()
{
    form.connectTo(game, table, storage, toolkit);
}

void Program::startUp()
{
    form.Form_Load();
    form.show();
}

} // namespace saihan
