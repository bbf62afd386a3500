#pragma once

class QWidget;

namespace saihan {

// Keeps a fixed-size window at its one size. Some window managers maximize
// on a double click on the title although the window offers no maximize
// button and asks for one size only.
void keepFromMaximizing(QWidget& window);

} // namespace saihan
