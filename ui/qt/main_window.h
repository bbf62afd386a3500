#pragma once

#include <QMainWindow>
#include <QTimer>

#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace saihan {

class Game;
class HighScoreForm;
class ValueBar;
struct ScoreTable;

// The game's window: the word, score and time labels, the bar, the three
// answer buttons, the File menu and the two timers.
class MainForm : public QMainWindow {
public:
    MainForm();

    // Sends the window's events to the game; the high-score window lists `table`.
    void connectTo(Game& game, const ScoreTable& table);

    // Modal over this window, as its dialog, filled from the table afresh.
    void showHighScoreForm();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    ValueBar* ProgressBar1;
    std::array<QPushButton*, 3> Command1;
    QTimer Timer1;
    QTimer Timer2;
    QAction* mnuFileS;
    QAction* mnuFileH;
    QAction* mnuFileL;
    QAction* mnuFileE;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Game* game_ = nullptr;
    const ScoreTable* table_ = nullptr;
    HighScoreForm* highScoreForm_ = nullptr; // while it is open
};

} // namespace saihan
