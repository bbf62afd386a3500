#pragma once

#include "toolkit/form_design.h"

class QLabel;
class QString;
class QWidget;

namespace saihan {

// A plain label of a design, with its caption and alignment, in `box`: the
// design's own or a row's. Sized for its caption as the design says.
QLabel* createLabel(QWidget* parent, const design::LabelDesign& design, const QString& caption, design::Box box);

// Sizes the label for its caption as its design says: an auto-size label
// takes the caption's size, keeping its top left; one that grows left widens
// to the left when the caption is wider than its box, so that every
// character shows and the right edge stays put.
void fitToCaption(QLabel& label, const design::LabelDesign& design);

} // namespace saihan
