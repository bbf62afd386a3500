#include "ui/qt/qt_toolkit.h"

#include "ui/qt/main_window.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/value_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace saihan {

QtToolkit::QtToolkit(MainForm& form) : form_(form) {}

QLabel* QtToolkit::label(Label which) const
{
    switch (which) {
    case Label::Label1: return form_.Label1;
    case Label::Label2: return form_.Label2;
    case Label::Label3: return form_.Label3;
    }
    return form_.Label1;
}

void QtToolkit::setCaption(Label which, std::string_view text)
{
    QLabel* target = label(which);
    target->setText(qtText(text));
    // Label3 sizes itself to its caption; the others keep their boxes.
    if (which == Label::Label3)
        target->adjustSize();
}

void QtToolkit::setFontSize(Label which, int points)
{
    QLabel* target = label(which);
    QFont font = target->font();
    font.setPointSize(points);
    target->setFont(font);
}

void QtToolkit::setForeColor(Label which, Rgb colour)
{
    QLabel* target = label(which);
    QPalette palette = target->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    target->setPalette(palette);
}

void QtToolkit::setButtonCaption(int index, std::string_view text)
{
    form_.Command1.at(static_cast<std::size_t>(index))->setText(qtText(text));
}

void QtToolkit::setButtonVisible(int index, bool visible)
{
    QPushButton* button = form_.Command1.at(static_cast<std::size_t>(index));
    button->setVisible(visible);
    // The buttons are the only focusable controls; without this a keyboard
    // player would have to press Tab at the start of every game.
    if (visible && index == 0 && form_.isActiveWindow())
        button->setFocus();
}

void QtToolkit::setBarValue(float value)
{
    form_.ProgressBar1->setValue(value);
}

float QtToolkit::barValue() const
{
    return form_.ProgressBar1->Value();
}

void QtToolkit::setBarVisible(bool visible)
{
    form_.ProgressBar1->setVisible(visible);
}

void QtToolkit::setTimerInterval(Timer timer, int milliseconds)
{
    (timer == Timer::Timer1 ? form_.Timer1 : form_.Timer2).setInterval(milliseconds);
}

void QtToolkit::setTimerEnabled(Timer timer, bool on)
{
    QTimer& target = timer == Timer::Timer1 ? form_.Timer1 : form_.Timer2;
    if (!on)
        target.stop();
    else if (!target.isActive()) // a running timer keeps its period
        target.start();
}

void QtToolkit::setMenuEnabled(MenuItem item, bool enabled)
{
    (item == MenuItem::mnuFileS ? form_.mnuFileS : form_.mnuFileH)->setEnabled(enabled);
}

void QtToolkit::runPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtToolkit::messageBox(std::string_view text, std::string_view title)
{
    QMessageBox box(QMessageBox::NoIcon, qtText(title), qtText(text), QMessageBox::Ok);
    box.exec();
}

void QtToolkit::endProgram(ExitStatus status)
{
    // Leaves any nested wait or modal loop at once; QCoreApplication::exit
    // would only stop the outermost loop.
    std::exit(static_cast<int>(status));
}

std::uint32_t QtToolkit::timeGetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void QtToolkit::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace saihan
