#include "ui/qt/high_score_window.h"

#include "scores/score_table.h"
#include "ui/qt/dpi.h"
#include "ui/qt/labels.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/unmaximizable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace saihan {

namespace form = design::high_score_form;

HighScoreForm::HighScoreForm(const ScoreTable& table, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(qtText(form::kCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(sizeAt96Dpi(form::kClient));
    keepFromMaximizing(*this);

    for (std::size_t n = 0; n < Label1.size(); ++n) {
        Label1[n] = createLabel(this, form::Label1, QString::number(n + 1), form::row(form::Label1.box, n));
        Scorelabel[n] = createLabel(this, form::Scorelabel, QString(), form::row(form::Scorelabel.box, n));
    }
    OKButton = new QPushButton(qtText(form::OKButton.caption), this);
    OKButton->setGeometry(placeAt96Dpi(form::OKButton.box));
    // Enter presses the default button alone, never just the focused one.
    OKButton->setAutoDefault(false);
    OKButton->setDefault(form::OKButton.isDefault);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Form_Load(table);
}

void HighScoreForm::Form_Load(const ScoreTable& table)
{
    const auto rows = form::scoreRows(table.rankedScores());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        Scorelabel[n]->setText(qtText(rows[n]));
        fitToCaption(*Scorelabel[n], form::Scorelabel);
    }
}

void HighScoreForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt shows where the keyboard is only once a key has moved the focus; the
    // player is to see it on OK from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void HighScoreForm::keyPressEvent(QKeyEvent* event)
{
    // Escape presses a cancel button, if there is one, and never closes the
    // window by itself.
    if (event->key() == Qt::Key_Escape) {
        if (form::OKButton.isCancel)
            OKButton->click();
        // Accepted without reaching QDialog, whose own handler would reject the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace saihan
