#include "ui/qt/value_bar.h"

#include <cmath>

namespace saihan {

namespace {
constexpr int kBarMin = 0;
constexpr int kBarMax = 10;
} // namespace

ValueBar::ValueBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(kBarMin, kBarMax);
    setTextVisible(false);
    QProgressBar::setValue(kBarMin);
}

void ValueBar::setValue(float value)
{
    value_ = value;
    QProgressBar::setValue(static_cast<int>(std::lround(value)));
}

} // namespace saihan
