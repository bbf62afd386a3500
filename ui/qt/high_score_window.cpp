#include "ui/qt/high_score_window.h"

#include "scores/score_table.h"
#include "ui/qt/twips.h"
#include "ui/qt/unmaximizable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace saihan {

namespace {

constexpr int kRowLeft = twips(240);
constexpr int kRowTop = twips(240);
constexpr int kRowStep = twips(360);
constexpr QRect kScorePlace = twipsRect(480, 240, 1215, 255);

// The longest scores are wider than their box; the box grows to the left so
// every digit shows and the right edge stays where all rows end.
void growLeftToFit(QLabel& label)
{
    const int needed = label.sizeHint().width();
    if (needed <= label.width())
        return;
    const QRect box = label.geometry();
    label.setGeometry(box.right() + 1 - needed, box.top(), needed, box.height());
}

} // namespace

QString scoreCaption(std::int32_t score)
{
    return QString::number(score) + QStringLiteral(" 点");
}

HighScoreForm::HighScoreForm(const ScoreTable& table)
{
    setWindowTitle(QStringLiteral("HighScore"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips(1995), twips(2580));
    keepFromMaximizing(*this);

    for (std::size_t n = 0; n < Label1.size(); ++n) {
        const int top = kRowTop + static_cast<int>(n) * kRowStep;
        Label1[n] = new QLabel(QString::number(n + 1), this);
        Label1[n]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Label1[n]->move(kRowLeft, top);
        Label1[n]->adjustSize();
        Scorelabel[n] = new QLabel(this);
        Scorelabel[n]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Scorelabel[n]->setGeometry(kScorePlace.translated(0, top - kRowTop));
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(twipsRect(480, 2160, 975, 375));
    OKButton->setAutoDefault(false);
    OKButton->setDefault(false);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Form_Load(table);
}

void HighScoreForm::Form_Load(const ScoreTable& table)
{
    for (std::size_t n = 0; n < Scorelabel.size(); ++n) {
        Scorelabel[n]->setText(scoreCaption(table.HighScores(n)));
        growLeftToFit(*Scorelabel[n]);
    }
}

void HighScoreForm::keyPressEvent(QKeyEvent* event)
{
    // OK is not a cancel button: Escape does not close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace saihan
