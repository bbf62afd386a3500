#pragma once

#include "toolkit/form_design.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace saihan {

struct ScoreTable;

// Lists the table's rows as they stand when the window is made. Given an
// owner, it is that window's dialog to the window manager: it stands over it,
// offers no minimize button of its own, and goes down and up with it.
class HighScoreForm : public QDialog {
public:
    explicit HighScoreForm(const ScoreTable& table, QWidget* owner = nullptr);

    std::array<QLabel*, design::high_score_form::kRows> Label1;
    std::array<QLabel*, design::high_score_form::kRows> Scorelabel;
    QPushButton* OKButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load(const ScoreTable& table);
};

} // namespace saihan
