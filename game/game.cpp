#include "game/game.h"

#include "game/colours.h"
#include "game/wait_free.h"
#include "random/random_source.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "system/system_calls.h"
#include "toolkit/form_design.h"
#include "toolkit/toolkit.h"

#include <cmath>
#include <string>
#include <utility>

namespace saihan {

namespace {

constexpr std::uint8_t kGameTicks = 30;
constexpr std::uint8_t kBarStart = 5;
constexpr int kCountdownFrom = 3;
constexpr std::int16_t kCountdownStepMs = 1000;
constexpr int kWordPoints = 72;

} // namespace

Game::Game(Toolkit& toolkit, SystemCalls& system, RandomSource& random, ScoreTable& table, ScoreStorage& storage)
    : toolkit_(toolkit), system_(system), random_(random), table_(table), storage_(storage)
{
}

void Game::Form_Load()
{
    Ini();
    auto loaded = Load(storage_, [this] { toolkit_.runPendingEvents(); });
    if (!loaded) {
        toolkit_.messageBox(loaded.error(), kErrorTitle);
        system_.endProgram(ExitStatus::Failure);
    }
    table_ = std::move(*loaded);
}

void Game::Ini()
{
    record_.GameState = State::Idle;
    record_.Score = 0;
    record_.TimeLeft = kGameTicks;
    record_.BarStart = kBarStart;
    for (int i = 0; i < kColourCount; ++i)
        toolkit_.setButtonVisible(i, false);
    for (int i = 0; i < kColourCount; ++i)
        toolkit_.setButtonCaption(i, colourWord(i + 1));
    toolkit_.setTimerInterval(Timer::Timer1, design::main_form::kTimerMs);
    toolkit_.setTimerEnabled(Timer::Timer1, false);
    toolkit_.setTimerInterval(Timer::Timer2, design::main_form::kTimerMs);
    toolkit_.setTimerEnabled(Timer::Timer2, false);
    toolkit_.setBarVisible(false);
    toolkit_.setBarValue(static_cast<float>(record_.BarStart));
    toolkit_.setCaption(Label::Label1, "");
    toolkit_.setFontSize(Label::Label1, kWordPoints);
    toolkit_.setForeColor(Label::Label1, paletteColour(PaletteEntry::Black));
    toolkit_.setCaption(Label::Label2, "0");
    toolkit_.setCaption(Label::Label3, std::to_string(kGameTicks));
    toolkit_.setMenuEnabled(MenuItem::mnuFileH, true);
}

void Game::mnuFileS_Click(std::int16_t /*index*/)
{
    Ini();
    record_.GameState = State::Countdown;
    toolkit_.setMenuEnabled(MenuItem::mnuFileH, false);
    toolkit_.setMenuEnabled(MenuItem::mnuFileS, false);
    // Only these waits let events in; an exit chosen here ends the program
    // inside Wait_free, so the countdown never drives controls afterwards.
    for (int digit = kCountdownFrom; digit >= 1; --digit) {
        toolkit_.setCaption(Label::Label1, std::to_string(digit));
        Wait_free(system_, toolkit_, kCountdownStepMs);
    }
    record_.GameState = State::Playing;
    toolkit_.setMenuEnabled(MenuItem::mnuFileS, true);
    for (int i = 0; i < kColourCount; ++i)
        toolkit_.setButtonVisible(i, true);
    // The buttons are the only controls that take the keyboard; without this
    // a keyboard player would press Tab at the start of every game.
    toolkit_.setButtonFocus(0);
    toolkit_.setBarVisible(true);
    toolkit_.setTimerEnabled(Timer::Timer2, true);
    Pro();
}

void Game::mnuFileH_Click(std::int16_t /*index*/)
{
    toolkit_.showHighScoreForm();
}

void Game::mnuFileE_Click(std::int16_t /*index*/)
{
    system_.endProgram(ExitStatus::Success);
}

// Nothing is saved: the table was saved at the end of the last game. Inside
// the countdown's wait this ends the program there, so the countdown never
// drives a window that is gone.
void Game::Form_Close()
{
    system_.endProgram(ExitStatus::Success);
}

void Game::Pro()
{
    random_.reseed();
    const int word = colourFromDraw(random_.next());
    record_.AnswerInk = static_cast<std::uint8_t>(colourFromDraw(random_.next()));
    toolkit_.setBarValue(static_cast<float>(record_.BarStart));
    toolkit_.setCaption(Label::Label1, colourWord(word));
    toolkit_.setForeColor(Label::Label1, paletteColour(colourInk(record_.AnswerInk)));
    toolkit_.setTimerEnabled(Timer::Timer1, true);
}

void Game::Command1_Click(std::int16_t index)
{
    if (record_.GameState != State::Playing)
        return;
    const double value = toolkit_.barValue();
    // A right answer earns the bar; a wrong one costs twice the bar.
    const double sum = record_.AnswerInk == index + 1 ? record_.Score + value : record_.Score - 2 * value;
    record_.Score = static_cast<std::int32_t>(std::nearbyint(sum));
    toolkit_.setCaption(Label::Label2, std::to_string(record_.Score));
    // The next question's 5 lasts a whole tick: Pro switches the tick on
    // afresh, so its period starts with the question.
    toolkit_.setTimerEnabled(Timer::Timer1, false);
    Pro();
}

void Game::Timer1_Timer()
{
    if (record_.GameState != State::Playing)
        return;
    const float value = toolkit_.barValue();
    if (value > 0)
        toolkit_.setBarValue(value - 1);
    else
        Pro();
}

void Game::Timer2_Timer()
{
    if (record_.GameState != State::Playing)
        return;
    if (record_.TimeLeft > 0) {
        --record_.TimeLeft;
        toolkit_.setCaption(Label::Label3, std::to_string(record_.TimeLeft));
    } else {
        record_.GameState = State::Over;
        Ending();
    }
}

void Game::Ending()
{
    toolkit_.setTimerEnabled(Timer::Timer1, false);
    toolkit_.setTimerEnabled(Timer::Timer2, false);
    toolkit_.setBarValue(0);
    toolkit_.setCaption(Label::Label1, "");
    toolkit_.setForeColor(Label::Label1, paletteColour(PaletteEntry::Black));
    // Ranking and saving let events in; a new game started then would reset
    // the record mid-ranking and see "HighScore" enabled while it plays.
    toolkit_.setMenuEnabled(MenuItem::mnuFileS, false);
    const auto letEventsRun = [this] { toolkit_.runPendingEvents(); };
    HighScoreChange(table_, record_.Score, random_, letEventsRun);
    // A table that cannot be saved stays ranked in memory for the list and
    // the next game's save.
    if (const auto saved = Save(table_, storage_, letEventsRun); !saved)
        toolkit_.messageBox(saved.error(), kErrorTitle);
    toolkit_.setMenuEnabled(MenuItem::mnuFileH, true);
    toolkit_.setMenuEnabled(MenuItem::mnuFileS, true);
}

} // namespace saihan
