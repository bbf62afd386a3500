#include "ui/qt/qt_toolkit.h"

#include "toolkit/form_design.h"
#include "ui/qt/labels.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/value_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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
    fitToCaption(*target, design::main_form::gameLabel(which));
}

void QtToolkit::setFontSize(Label which, int points)
{
    QLabel* target = label(which);
    QFont font = target->font();
    font.setPointSize(points);
    target->setFont(font);
    fitToCaption(*target, design::main_form::gameLabel(which));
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
    form_.Command1.at(static_cast<std::size_t>(index))->setVisible(visible);
}

// In a window that is not active Qt keeps the focus for the player's return
// and brings nothing forward; left alone it would give back the button of the
// last game.
void QtToolkit::setButtonFocus(int index)
{
    // Qt shows where the keyboard is only once a key has moved the focus; the
    // player is to see it from the first question on.
    form_.setAttribute(Qt::WA_KeyboardFocusChange);
    form_.Command1.at(static_cast<std::size_t>(index))->setFocus();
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

void QtToolkit::showHighScoreForm()
{
    form_.showHighScoreForm();
}

} // namespace saihan
