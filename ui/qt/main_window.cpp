#include "ui/qt/main_window.h"

#include "game/game.h"
#include "ui/qt/dpi.h"
#include "ui/qt/high_score_window.h"
#include "ui/qt/labels.h"
#include "ui/qt/program_icon.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/unmaximizable.h"
#include "ui/qt/value_bar.h"
#include "ui/qt/word_label.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace saihan {

namespace {

QLabel* makeLabel(QWidget* parent, const design::LabelDesign& design)
{
    return createLabel(parent, design, qtText(design.caption), design.box);
}

} // namespace

MainForm::MainForm()
{
    setWindowTitle(qtText(design::main_form::kCaption));
    // The program's icon, for the HighScore window as well as this one.
    QApplication::setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setFixedSize(sizeAt96Dpi(design::main_form::kClient));
    setCentralWidget(client);

    Label1 = new WordLabel(qtText(design::main_form::Label1.caption), client);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(placeAt96Dpi(design::main_form::Label1.box));
    Label4 = makeLabel(client, design::main_form::Label4);
    Label2 = makeLabel(client, design::main_form::Label2);
    Label5 = makeLabel(client, design::main_form::Label5);
    Label3 = makeLabel(client, design::main_form::Label3);
    // Each caption is its number's label to assistive technology: Qt tells
    // a label's buddy as the pair of relations "label for" and "labelled by".
    Label4->setBuddy(Label2);
    Label5->setBuddy(Label3);

    ProgressBar1 = new ValueBar(client);
    ProgressBar1->setGeometry(placeAt96Dpi(design::main_form::ProgressBar1));
    ProgressBar1->setAccessibleName(qtText(design::main_form::kBarName));

    for (std::size_t i = 0; i < Command1.size(); ++i) {
        Command1[i] = new QPushButton(client);
        Command1[i]->setGeometry(placeAt96Dpi(design::main_form::Command1[i]));
        Command1[i]->setFocusPolicy(Qt::StrongFocus);
        Command1[i]->setAutoDefault(false);
    }
    setTabOrder(Command1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[2]);

    for (QTimer* timer : {&Timer1, &Timer2}) {
        timer->setTimerType(Qt::PreciseTimer); // the coarse default fires up to 5 % early
        timer->setInterval(design::main_form::kTimerMs);
    }

    QMenu* menu = menuBar()->addMenu(qtText(design::main_form::mnuFile));
    mnuFileS = menu->addAction(qtText(design::main_form::mnuFileS));
    mnuFileH = menu->addAction(qtText(design::main_form::mnuFileH));
    mnuFileL = menu->addSeparator();
    mnuFileE = menu->addAction(qtText(design::main_form::mnuFileE));

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    keepFromMaximizing(*this);
}

void MainForm::connectTo(Game& game, const ScoreTable& table)
{
    game_ = &game;
    table_ = &table;
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        connect(Command1[i], &QPushButton::clicked, this,
                [this, index = static_cast<std::int16_t>(i)] { game_->Command1_Click(index); });
    }
    connect(&Timer1, &QTimer::timeout, this, [this] { game_->Timer1_Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { game_->Timer2_Timer(); });
    connect(mnuFileS, &QAction::triggered, this, [this] { game_->mnuFileS_Click(0); });
    // Run once the choice has been handled, as Windows posts a menu's command:
    // the caller that chose the item, such as a screen reader's call, returns
    // at once instead of waiting until the window has closed.
    connect(
        mnuFileH, &QAction::triggered, this,
        [this] {
            if (mnuFileH->isEnabled())
                game_->mnuFileH_Click(1);
        },
        Qt::QueuedConnection);
    connect(mnuFileE, &QAction::triggered, this, [this] { game_->mnuFileE_Click(3); });
}

void MainForm::showHighScoreForm()
{
    HighScoreForm form(*table_, this);
    highScoreForm_ = &form;
    form.exec();
    highScoreForm_ = nullptr;
}

// A window manager that lets HighScore go down alone leaves this window on
// screen taking no input; the click that activates it brings HighScore back.
void MainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !highScoreForm_)
        return;
    highScoreForm_->setWindowState(highScoreForm_->windowState() & ~Qt::WindowMinimized);
    highScoreForm_->show();
    highScoreForm_->raise();
    highScoreForm_->activateWindow();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Null if the window closes before connectTo.
    if (game_)
        game_->Form_Close();
}

} // namespace saihan
