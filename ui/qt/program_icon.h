#pragma once

#include <QIcon>

namespace saihan {

// The program's icon at every size it is drawn in, so that a title bar, a
// task bar or a window list takes its own size and never a scaled one.
QIcon programIcon();

} // namespace saihan
