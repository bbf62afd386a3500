// The floors: a bare Qt program that shows a main window with the game's menu
// and widgets and no game logic (start-up and memory), and with the argument
// "sleep-loop" a bare loop of 1 ms sleeps for 3 s, what the countdown's wait
// costs before it runs a single event.
#include "first_paint.h"

#include <chrono>
#include <string>
#include <thread>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

namespace {

int sleepLoop()
{
    auto cpuMs = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        auto toMs = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        return toMs(usage.ru_utime) + toMs(usage.ru_stime);
    };
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuMs();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("sleep_loop_cpu_percent %.3f\n", 100.0 * (cpuMs() - cpu) / wall);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::string(argv[1]) == "sleep-loop")
        return sleepLoop();
    QApplication app(argc, argv);
    if (QFontDatabase::hasFamily(QStringLiteral("IPAGothic")))
        QApplication::setFont(QFont(QStringLiteral("IPAGothic"), 9));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("彩判"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->addAction(QStringLiteral("ゲーム開始(&S)"));
    file->addAction(QStringLiteral("HighScore"));
    file->addSeparator();
    file->addAction(QStringLiteral("終了(&X)"));

    auto* client = new QWidget(&window);
    client->setFixedSize(187, 171);
    window.setCentralWidget(client);
    (new QLabel(client))->setGeometry(16, 8, 105, 89);
    (new QLabel(QStringLiteral("スコア"), client))->move(144, 8);
    (new QLabel(QStringLiteral("0"), client))->setGeometry(136, 24, 41, 17);
    (new QLabel(QStringLiteral("残り時間"), client))->move(136, 48);
    (new QLabel(QStringLiteral("30"), client))->move(166, 64);
    auto* bar = new QProgressBar(client);
    bar->setGeometry(32, 112, 121, 17);
    bar->hide();
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(client);
        button->setGeometry(8 + 56 * i, 136, 49, 25);
        button->hide();
    }

    QuitAfterFirstPaint quit(window);
    window.show();
    return QApplication::exec();
}
