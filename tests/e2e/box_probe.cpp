// Loaded into the real program by the end-to-end scripts (LD_PRELOAD): writes
// each message box that the program shows, as it shows, to the file named by
// SAIHAN_BOXES as one line, "PID<TAB>TITLE<TAB>TEXT". A script then fails at
// once, with the box's words, on a box it did not expect: Qt's boxes show no
// text to X.
#include <QApplication>
#include <QMessageBox>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

void record(const QMessageBox& box)
{
    const int file = ::open(qgetenv("SAIHAN_BOXES").constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    const QString words = QString::number(QCoreApplication::applicationPid()) + '\t' + box.windowTitle() + '\t' +
                          box.text().replace('\n', ' ') + '\n';
    const std::string line = words.toStdString();
    // One write, so that the line is whole for a reader at every moment.
    static_cast<void>(::write(file, line.data(), line.size()));
    ::close(file);
}

class BoxProbe final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (const auto* box = qobject_cast<QMessageBox*>(watched))
                record(*box);
        }
        return false;
    }
};

void startProbe()
{
    if (!qEnvironmentVariableIsEmpty("SAIHAN_BOXES"))
        QCoreApplication::instance()->installEventFilter(new BoxProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
