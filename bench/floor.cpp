// The floors: a bare Qt program that shows a main window with the game's menu
// and widgets and no game logic (start-up and memory), and with the argument
// "sleep-loop" a bare loop of 1 ms sleeps for 3 s, what the countdown's wait
// costs before it runs a single event.
#include "first_paint.h"
#include "toolkit/form_design.h"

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

    namespace form = saihan::design::main_form;
    // The design's places in pixels at 96 dpi, as plain Qt takes them.
    const auto place = [](saihan::design::Box box) {
        constexpr int kPixel = saihan::design::kTwipsPerPixelAt96Dpi;
        return QRect(box.left / kPixel, box.top / kPixel, box.width / kPixel, box.height / kPixel);
    };
    auto* client = new QWidget(&window);
    client->setFixedSize(form::kClient.width / saihan::design::kTwipsPerPixelAt96Dpi,
                         form::kClient.height / saihan::design::kTwipsPerPixelAt96Dpi);
    window.setCentralWidget(client);
    (new QLabel(client))->setGeometry(place(form::Label1.box));
    for (const auto& label : {form::Label4, form::Label2, form::Label5, form::Label3}) {
        auto* shown =
            new QLabel(QString::fromUtf8(label.caption.data(), static_cast<int>(label.caption.size())), client);
        if (label.autoSize)
            shown->move(place(label.box).topLeft());
        else
            shown->setGeometry(place(label.box));
    }
    auto* bar = new QProgressBar(client);
    bar->setGeometry(place(form::ProgressBar1));
    bar->hide();
    for (const saihan::design::Box& box : form::Command1) {
        auto* button = new QPushButton(client);
        button->setGeometry(place(box));
        button->hide();
    }

    QuitAfterFirstPaint quit(window);
    window.show();
    return QApplication::exec();
}
