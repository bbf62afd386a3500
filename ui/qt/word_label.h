#pragma once

#include <QLabel>

namespace saihan {

// The big word: its glyph is centred on its own ink, not on its line, since a
// 72-point line is taller than the label and centring the line cuts the word.
// Its inks and the countdown's black are fixed, so its ground is fixed too:
// the light window colour they were chosen on, whatever the desktop's palette.
class WordLabel : public QLabel {
public:
    explicit WordLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace saihan
