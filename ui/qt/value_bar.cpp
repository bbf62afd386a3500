/*
 * Keeps the exact float beside the bar's rounded integer: 2.5 is passed on to QProgressBar as 3,
 * while Value() still returns 2.5.
 */
#include "ui/qt/value_bar.h"

#include "toolkit/form_design.h"

#include <cmath>

namespace saihan {

namespace {
using design::main_form::kBarMax;
using design::main_form::kBarMin;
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
