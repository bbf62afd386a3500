#include "ui/qt/ui_font.h"

#include <QApplication>

#include <gtest/gtest.h>

// Window tests run on real widgets; without a display they use Qt's
// offscreen platform. Death tests start afresh so each child has its own Qt.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    saihan::useJapaneseUiFont();
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
