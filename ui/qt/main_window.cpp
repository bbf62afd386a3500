#include "ui/qt/main_window.h"

#include "game/game.h"
#include "scores/score_file.h"
#include "ui/qt/high_score_window.h"
#include "ui/toolkit.h"
#include "ui/qt/twips.h"
#include "ui/qt/unmaximizable.h"
#include "ui/qt/value_bar.h"
#include "ui/qt/word_label.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace saihan {

namespace {

constexpr int kTickMs = 1000;

QLabel* makeLabel(QWidget* parent, const QString& caption, QRect place, Qt::Alignment alignment, bool autoSize)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(alignment);
    label->setGeometry(place);
    if (autoSize)
        label->adjustSize();
    return label;
}

} // namespace

MainForm::MainForm()
{
    setWindowTitle(QStringLiteral("彩判"));
    setWindowIcon(QIcon(QStringLiteral(":/saihan.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setFixedSize(twips(2805), twips(2565));
    setCentralWidget(client);

    Label1 = new WordLabel(QStringLiteral("Label1"), client);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(twipsRect(240, 120, 1575, 1335));
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    Label4 = makeLabel(client, QStringLiteral("スコア"), twipsRect(2160, 120, 495, 180),
                       Qt::AlignHCenter | Qt::AlignTop, true);
    Label2 =
        makeLabel(client, QStringLiteral("0"), twipsRect(2040, 360, 615, 255), Qt::AlignRight | Qt::AlignTop, false);
    Label5 = makeLabel(client, QStringLiteral("残り時間"), twipsRect(2040, 720, 705, 180),
                       Qt::AlignHCenter | Qt::AlignTop, true);
    Label3 =
        makeLabel(client, QStringLiteral("30"), twipsRect(2490, 960, 195, 180), Qt::AlignHCenter | Qt::AlignTop, true);

    ProgressBar1 = new ValueBar(client);
    ProgressBar1->setGeometry(twipsRect(480, 1680, 1815, 255));

    constexpr std::array<QRect, 3> buttonPlaces = {twipsRect(120, 2040, 735, 375), twipsRect(960, 2040, 735, 375),
                                                   twipsRect(1800, 2040, 735, 375)};
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        Command1[i] = new QPushButton(client);
        Command1[i]->setGeometry(buttonPlaces[i]);
        Command1[i]->setFocusPolicy(Qt::StrongFocus);
        Command1[i]->setAutoDefault(false);
    }
    setTabOrder(Command1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[2]);

    for (QTimer* timer : {&Timer1, &Timer2}) {
        timer->setTimerType(Qt::PreciseTimer); // the coarse default fires up to 5 % early
        timer->setInterval(kTickMs);
    }

    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFileS = mnuFile->addAction(QStringLiteral("ゲーム開始(&S)"));
    mnuFileH = mnuFile->addAction(QStringLiteral("HighScore"));
    mnuFileL = mnuFile->addSeparator();
    mnuFileE = mnuFile->addAction(QStringLiteral("終了(&X)"));

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    keepFromMaximizing(*this);
}

void MainForm::connectTo(Game& game, ScoreTable& table, ScoreStorage& storage, Toolkit& toolkit)
{
    game_ = &game;
    table_ = &table;
    storage_ = &storage;
    toolkit_ = &toolkit;
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        connect(Command1[i], &QPushButton::clicked, this,
                [this, index = static_cast<std::int16_t>(i)] { game_->Command1_Click(index); });
    }
    connect(&Timer1, &QTimer::timeout, this, [this] { game_->Timer1_Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { game_->Timer2_Timer(); });
    connect(mnuFileS, &QAction::triggered, this, [this] { game_->mnuFileS_Click(0); });
    connect(mnuFileH, &QAction::triggered, this, [this] { mnuFileH_Click(); });
    connect(mnuFileE, &QAction::triggered, this, [this] { toolkit_->endProgram(ExitStatus::Success); });
}

void MainForm::Form_Load()
{
    game_->Ini();
    Load(*table_, *storage_, *toolkit_);
}

void MainForm::mnuFileH_Click()
{
    HighScoreForm form(*table_);
    form.exec();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // Closing ends the program in every state, even inside the countdown's
    // wait; nothing is saved.
    event->accept();
    if (toolkit_)
        toolkit_->endProgram(ExitStatus::Success);
}

} // namespace saihan
