/*
 * Sets the application's default font by family name and point size, leaving Qt's default in place
 * when that family is not installed.
 */
#include "ui/qt/ui_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace saihan {

namespace {
constexpr const char* kUiFontFamily = "IPAGothic";
constexpr int kUiFontPoints = 9;
} // namespace

void useJapaneseUiFont()
{
    if (QFontDatabase::hasFamily(QString::fromLatin1(kUiFontFamily)))
        QApplication::setFont(QFont(QString::fromLatin1(kUiFontFamily), kUiFontPoints));
}

} // namespace saihan
