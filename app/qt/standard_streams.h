#pragma once

namespace saihan {

// Opens /dev/null on whichever of the standard input, output and error the
// program was started without. Otherwise the next file opened, such as the
// display's socket, takes that number, and a warning meant for the error
// stream is written into it.
void openStandardStreams();

} // namespace saihan
