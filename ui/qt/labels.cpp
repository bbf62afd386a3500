/*
 * Creates labels from their designs and resizes them to suit their captions.
 */
#include "ui/qt/labels.h"

#include "ui/qt/dpi.h"

#include <QLabel>

namespace saihan {

namespace {

Qt::Alignment alignmentOf(design::Alignment alignment)
{
    return (alignment == design::Alignment::Right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop;
}

void growLeftToFit(QLabel& label)
{
    const int needed = label.sizeHint().width();
    if (needed <= label.width())
        return;
    const QRect box = label.geometry();
    // QRect::right() is left + width - 1, hence the + 1. A box at 32, 81 wide, that needs 100
    // moves to 112 + 1 - 100 = 13, and its edge stays at 113.
    label.setGeometry(box.right() + 1 - needed, box.top(), needed, box.height());
}

} // namespace

QLabel* createLabel(QWidget* parent, const design::LabelDesign& design, const QString& caption, design::Box box)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(alignmentOf(design.alignment));
    // Must precede the fitting, which starts from this position and width.
    label->setGeometry(placeAt96Dpi(box));
    fitToCaption(*label, design);
    return label;
}

void fitToCaption(QLabel& label, const design::LabelDesign& design)
{
    if (design.autoSize)
        label.adjustSize();
    if (design.growsLeft)
        growLeftToFit(label);
}

} // namespace saihan
