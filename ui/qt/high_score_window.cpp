#include "ui/qt/high_score_window.h"

#include "scores/score_table.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/twips.h"
#include "ui/qt/unmaximizable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace saihan {

namespace {

namespace form = design::high_score_form;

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
    return QString::number(score) + qtText(form::kPointsSuffix);
}

HighScoreForm::HighScoreForm(const ScoreTable& table)
{
    setWindowTitle(qtText(form::kCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsSize(form::kClient));
    keepFromMaximizing(*this);

    for (std::size_t n = 0; n < Label1.size(); ++n) {
        const int below = static_cast<int>(n) * form::kRowStep;
        Label1[n] = new QLabel(QString::number(n + 1), this);
        Label1[n]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Label1[n]->setGeometry(twipsRect(form::Label1.box.below(below)));
        Label1[n]->adjustSize();
        Scorelabel[n] = new QLabel(this);
        Scorelabel[n]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Scorelabel[n]->setGeometry(twipsRect(form::Scorelabel.box.below(below)));
    }
    OKButton = new QPushButton(qtText(form::kOK), this);
    OKButton->setGeometry(twipsRect(form::OKButton));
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
