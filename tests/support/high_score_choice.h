#pragma once

#include "ui/qt/high_score_window.h"
#include "ui/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace saihan::test {

// The HighScore window while it is shown.
inline HighScoreForm* openHighScoreForm()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<HighScoreForm*>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Chooses HighScore as a player does and runs `whileOpen` in its window once
// it is shown, inside its modal loop; returns when the choice has been handled
// whole. A window that `whileOpen` leaves open is a failure, and is closed.
inline void chooseHighScore(MainForm& form, const std::function<void(HighScoreForm&)>& whileOpen)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        HighScoreForm* dialog = openHighScoreForm();
        if (!dialog)
            return;
        watch.stop();
        whileOpen(*dialog);
        if (openHighScoreForm() == dialog) {
            ADD_FAILURE() << "HighScore was left open";
            dialog->reject();
        }
    });
    watch.start(0);
    form.mnuFileH->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.isActive(); })) << "HighScore did not open";
}

} // namespace saihan::test
