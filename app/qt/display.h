#pragma once

#include <QApplication>

#include <memory>

namespace saihan {

// The application on the session's display. With no display set, prints one
// line that says so and how to run under Xvfb; with one that Qt cannot use,
// Qt's own reason and which display it was. Either way exits with status 1.
std::unique_ptr<QApplication> connectToDisplay(int& argc, char** argv);

} // namespace saihan
