/*
 * Paints the text by hand, shifting its origin so that the centre of the tight bounding box falls
 * on the label's centre.
 */
#include "ui/qt/word_label.h"

#include <QPainter>

namespace saihan {

void WordLabel::paintEvent(QPaintEvent* /*event*/)
{
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect ink = fontMetrics().tightBoundingRect(text());
    painter.drawText(QPointF(rect().center()) - QRectF(ink).center() + QPointF(0.5, 0.5), text());
}

} // namespace saihan
