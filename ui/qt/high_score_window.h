#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace saihan {

struct ScoreTable;

// Lists slots 0 to 4 of the table as they stand when the window is made.
class HighScoreForm : public QDialog {
public:
    explicit HighScoreForm(const ScoreTable& table);

    std::array<QLabel*, 5> Label1;
    std::array<QLabel*, 5> Scorelabel;
    QPushButton* OKButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load(const ScoreTable& table);
};

// " 点" after the plain decimal score.
QString scoreCaption(std::int32_t score);

} // namespace saihan
