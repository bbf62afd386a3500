#pragma once

#include "toolkit/form_design.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace saihan {

struct ScoreTable;

// Lists the table's rows as they stand when the window is made.
class HighScoreForm : public QDialog {
public:
    explicit HighScoreForm(const ScoreTable& table);

    std::array<QLabel*, design::high_score_form::kRows> Label1;
    std::array<QLabel*, design::high_score_form::kRows> Scorelabel;
    QPushButton* OKButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load(const ScoreTable& table);
};

} // namespace saihan
