#pragma once

#include <QMainWindow>
#include <QTimer>

#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace saihan {

class Game;
class ScoreStorage;
class Toolkit;
class ValueBar;
struct ScoreTable;

// The game's window: the word, score and time labels, the bar, the three
// answer buttons, the File menu and the two timers.
class MainForm : public QMainWindow {
public:
    MainForm();

    // Sends the window's events to the game; the toolkit ends the program.
    void connectTo(Game& game, ScoreTable& table, ScoreStorage& storage, Toolkit& toolkit);

    // Resets the game and reads the score file; runs before the first show.
    void Form_Load();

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
    void closeEvent(QCloseEvent* event) override;

private:
    void mnuFileH_Click();

    Game* game_ = nullptr;
    ScoreTable* table_ = nullptr;
    ScoreStorage* storage_ = nullptr;
    Toolkit* toolkit_ = nullptr;
};

} // namespace saihan
