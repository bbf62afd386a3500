#include "expected_box.h"

#include "ui/qt/ui_font.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// A box that no test asked for fails its test as it shows, and is closed as
// soon as its own event loop runs.
class BoxWatch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (box && saihan::test::boxShown(box->windowTitle().toStdString(), box->text().toStdString()))
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

// Window tests run on real widgets; without a display they use Qt's
// offscreen platform. Death tests start afresh so each child has its own Qt.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BoxWatch boxWatch;
    app.installEventFilter(&boxWatch);
    saihan::useJapaneseUiFont();
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
