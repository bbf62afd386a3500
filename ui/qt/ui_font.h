#pragma once

namespace saihan {

// Makes the application's default font the 9-point Japanese UI face that the
// windows are laid out for, when it is installed.
void useJapaneseUiFont();

} // namespace saihan
