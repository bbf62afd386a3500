#pragma once

#include <string>
#include <string_view>

namespace saihan {

// UTF-8 in the core, UTF-16 for the system: converted here and nowhere else.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's own text for an error code, in the user's language.
std::string systemText(unsigned long error);

} // namespace saihan
