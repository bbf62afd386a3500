#pragma once

#include <QLabel>

namespace saihan {

// The big word: its glyph is centred on its own ink, not on its line, since a
// 72-point line is taller than the label and centring the line cuts the word.
class WordLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace saihan
