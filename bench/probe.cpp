// The game itself with measuring hooks, for bench/run.sh. Modes:
//   game          play one game with no input: countdown and game CPU, tick
//                 intervals of both timers, first question to the last tick
//   clicks N      answer N questions right with synthetic clicks: click to
//                 the end of the word label's next paint
#include "app/qt/program.h"
#include "ui/qt/ui_font.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double cpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto toMs = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

void printSeries(const char* name, std::vector<double> values)
{
    std::printf("%s", name);
    for (double v : values)
        std::printf(" %.3f", v);
    std::printf("\n");
}

std::vector<double> intervalErrors(const std::vector<Clock::time_point>& ticks)
{
    std::vector<double> errors;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        errors.push_back(std::abs(ms(ticks[i] - ticks[i - 1]) - 1000.0));
    return errors;
}

// Times each paint of a widget, including the paint itself.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &widget_ || event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        static_cast<QObject&>(widget_).event(event); // paint now, to time its end
        inside_ = false;
        lastPainted = Clock::now();
        ++paints;
        return true;
    }

    Clock::time_point lastPainted;
    long paints = 0;

private:
    QWidget& widget_;
    bool inside_ = false;
};

// Notes when a timer's tick arrives, before any handler of it runs.
class TickClock : public QObject {
public:
    explicit TickClock(QTimer& timer) { timer.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ticks.push_back(Clock::now());
        return false;
    }

    std::vector<Clock::time_point> ticks;
};

void playOneGame(saihan::QtProgram& program)
{
    TickClock timer1(program.form.Timer1);
    TickClock timer2(program.form.Timer2);
    Clock::time_point firstQuestion;
    double cpuAtFirstQuestion = 0;
    // Connected after the game's own handler, so it sees the tick's result;
    // the game's length runs to that tick's arrival, before Ending ranks and
    // saves.
    QObject::connect(&program.form.Timer2, &QTimer::timeout, [&] {
        if (program.program.game().record().GameState != saihan::State::Over)
            return;
        const double gameMs = ms(timer2.ticks.back() - firstQuestion);
        std::printf("game_cpu_percent %.3f\n", 100.0 * (cpuMs() - cpuAtFirstQuestion) / gameMs);
        std::printf("game_length_ms %.3f\n", gameMs);
        printSeries("timer1_error_ms", intervalErrors(timer1.ticks));
        printSeries("timer2_error_ms", intervalErrors(timer2.ticks));
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    });
    QTimer::singleShot(100, [&] {
        const double cpu = cpuMs();
        const Clock::time_point start = Clock::now();
        program.form.mnuFileS->trigger();
        firstQuestion = Clock::now();
        cpuAtFirstQuestion = cpuMs();
        std::printf("countdown_cpu_percent %.3f\n", 100.0 * (cpuAtFirstQuestion - cpu) / ms(firstQuestion - start));
        std::fflush(stdout);
    });
    QApplication::exec();
}

void answerQuestions(saihan::QtProgram& program, int count)
{
    PaintClock painted(*program.form.Label1);
    QTimer::singleShot(100, [&] {
        program.form.mnuFileS->trigger();
        std::vector<double> latencies;
        while (static_cast<int>(latencies.size()) < count &&
               program.program.game().record().GameState == saihan::State::Playing) {
            const QString word = program.form.Label1->text();
            const QColor ink = program.form.Label1->palette().color(QPalette::WindowText);
            const int button = program.program.game().record().AnswerInk - 1;
            const long paintsBefore = painted.paints;
            const Clock::time_point clicked = Clock::now();
            QTest::mouseClick(program.form.Command1[static_cast<std::size_t>(button)], Qt::LeftButton);
            // The same word in the same ink needs no repaint.
            if (program.form.Label1->text() == word &&
                program.form.Label1->palette().color(QPalette::WindowText) == ink)
                continue;
            while (painted.paints == paintsBefore)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            latencies.push_back(ms(painted.lastPainted - clicked));
        }
        printSeries("click_to_paint_ms", latencies);
        QCoreApplication::quit();
    });
    QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    saihan::useJapaneseUiFont();
    saihan::QtProgram program;
    const std::string mode = argc > 1 ? argv[1] : "game";
    program.startUp();
    if (mode == "game")
        playOneGame(program);
    else if (mode == "clicks")
        answerQuestions(program, argc > 2 ? std::atoi(argv[2]) : 200);
    std::fflush(stdout);
    return 0;
}
