#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

namespace saihan {

// What a system call writes into a buffer of the caller's, taken in ever
// larger buffers until it fits: `fill` gets the buffer and gives back the
// length it wrote, the length it needs when that is more, the buffer's whole
// size when it cut what it wrote, or a negative number when it failed, with
// the system's error left for the caller to read.
template <typename Text, typename Fill> std::optional<Text> grownUntilItFits(Fill fill, std::size_t first = 256)
{
    Text text(first, {});
    for (;;) {
        const long long length = fill(text);
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(std::max(text.size() * 2, static_cast<std::size_t>(length) + 1));
    }
}

} // namespace saihan
