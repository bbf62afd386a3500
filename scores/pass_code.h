#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace saihan {

class RandomSource;

// Letters for the digits 1 to 9, three slots each. Rows 8 and 9 hold one
// letter in slot 0 and another in slots 1 and 2; "z" stands in no row.
inline constexpr std::array<std::array<char, 3>, 9> kDigitLetters = {{
    {'k', 'x', 'a'},
    {'b', 'm', 'r'},
    {'f', 'j', 't'},
    {'c', 'p', 'w'},
    {'d', 'l', 'u'},
    {'e', 'g', 's'},
    {'h', 'n', 'y'},
    {'i', 'o', 'o'},
    {'q', 'v', 'v'},
}};

// One letter for a text "0" to "9", nothing for any other text. Always
// reseeds and draws once; "0" draws a second time, from the whole alphabet.
std::optional<char> ChangeStr(std::string_view str, RandomSource& random);

// The score's decimal text, zero-padded in front to six characters, with each
// of its first six characters that is a digit turned into a random letter.
std::string ChangePass(std::int32_t sco, RandomSource& random);

} // namespace saihan
