/*
 * Paints the label's text itself, centred on its ink, with the palette's text colour over a ground
 * set in the constructor.
 */
#include "ui/qt/word_label.h"

#include "toolkit/form_design.h"

#include <QPainter>

namespace saihan {

WordLabel::WordLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // A role set on the widget stays when the desktop's palette changes.
    QPalette ground = palette();
    constexpr Rgb kGround = design::main_form::kLabel1BackColour;
    ground.setColor(QPalette::Window, QColor(kGround.red, kGround.green, kGround.blue));
    ground.setColor(QPalette::WindowText, Qt::black);
    setPalette(ground);
    setAutoFillBackground(true);
}

void WordLabel::paintEvent(QPaintEvent* /*event*/)
{
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect ink = fontMetrics().tightBoundingRect(text());
    // The ink rectangle is measured from the baseline origin, so subtracting its centre gives the
    // point to draw from; across 11 pixels, 5 + 0.5 is the true middle.
    painter.drawText(QPointF(rect().center()) - QRectF(ink).center() + QPointF(0.5, 0.5), text());
}

} // namespace saihan
