#pragma once

#include <QApplication>

#include <memory>

namespace saihan {

// The application on the session's display. Without a display that answers,
// prints one line that says so and how to run under Xvfb, and exits with
// status 1, where Qt would abort with advice to reinstall.
std::unique_ptr<QApplication> connectToDisplay(int& argc, char** argv);

} // namespace saihan
