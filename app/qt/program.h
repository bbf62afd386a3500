#pragma once

#include "game/program.h"
#include "storage/posix/posix_score_storage.h"
#include "system/system_calls.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_toolkit.h"

namespace saihan {

// The game on Qt's windows and a POSIX file system. Needs a QApplication.
struct QtProgram {
    QtProgram() { form.connectTo(program.game(), program.table()); }

    // The window's Load (reset, then the score file), then the first show.
    void startUp()
    {
        program.game().Form_Load();
        form.show();
    }

    MainForm form;
    QtToolkit toolkit{form};
    StandardSystem system;
    PosixScoreStorage storage;
    Program program{toolkit, system, storage};
};

} // namespace saihan
