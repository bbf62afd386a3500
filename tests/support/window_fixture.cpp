/*
 * Points the storage at its folder before the game can use it, wires and loads the form, then
 * shows it and waits until it is exposed.
 */
#include "window_fixture.h"

#include <QTest>

namespace saihan::test {

WindowFixture::WindowFixture(std::string scoreFolder)
{
    if (scoreFolder.empty()) {
        folder.write("");
        scoreFolder = folder.path().string();
    }
    storage.folder = std::move(scoreFolder);
    form.connectTo(game, table);
    game.Form_Load();
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
}

void WindowFixture::playOut()
{
    for (int i = 0; i < 31; ++i)
        game.Timer2_Timer();
}

} // namespace saihan::test
