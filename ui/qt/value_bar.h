#pragma once

#include <QProgressBar>

namespace saihan {

// A progress bar that keeps the single-precision Value it was given and
// shows it rounded on the integer scale of QProgressBar.
class ValueBar : public QProgressBar {
public:
    explicit ValueBar(QWidget* parent = nullptr);

    float Value() const { return value_; }
    void setValue(float value);

private:
    float value_ = 0;
};

} // namespace saihan
