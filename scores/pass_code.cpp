/*
 * Disguises a score as a six-character code: ChangePass pads the decimal text and passes it to
 * ChangeStr one character at a time.
 */
#include "scores/pass_code.h"

#include "random/random_source.h"

#include <cstddef>

namespace saihan {

namespace {

constexpr std::size_t kCodeChars = 6;
constexpr int kSlotsPerDigit = 3;
constexpr int kAlphabet = 26;

} // namespace

std::optional<char> ChangeStr(std::string_view str, RandomSource& random)
{
    random.reseed();
    // next() stays below 1, so the slot is 0 to 2; a draw of 0.5 gives 1.
    const int slot = static_cast<int>(random.next() * kSlotsPerDigit);
    if (str.size() != 1 || str[0] < '0' || str[0] > '9')
        return std::nullopt;
    if (str[0] == '0')
        return static_cast<char>('a' + static_cast<int>(random.next() * kAlphabet));
    return kDigitLetters[static_cast<std::size_t>(str[0] - '1')][static_cast<std::size_t>(slot)];
}

std::string ChangePass(std::int32_t sco, RandomSource& random)
{
    std::string text = std::to_string(sco);
    if (text.size() < kCodeChars)
        text.insert(0, kCodeChars - text.size(), '0');
    // -15 becomes "000-15" and keeps its minus; a seventh digit would stay readable.
    for (std::size_t i = 0; i < kCodeChars; ++i) {
        if (const auto letter = ChangeStr(std::string_view(text).substr(i, 1), random))
            text[i] = *letter;
    }
    return text;
}

} // namespace saihan
