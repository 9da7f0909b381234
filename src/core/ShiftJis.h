#pragma once
// Shift-JIS character model used by every rule that looks at page bytes.
// A lead byte (0x81-0x9F, 0xE0-0xFC) followed by a trail byte (0x40-0x7E,
// 0x80-0xFC) is one double-byte character; any other byte is a character of
// its own, also when it is not valid Shift-JIS.

#include <cstddef>
#include <string_view>

namespace orvane::sjis {

constexpr bool isLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isTrail(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Byte length (1 or 2) of the character that starts at text[i].
inline std::size_t charLength(std::string_view text, std::size_t i)
{
    if (i + 1 < text.size() && isLead(static_cast<unsigned char>(text[i]))
        && isTrail(static_cast<unsigned char>(text[i + 1])))
        return 2;
    return 1;
}

// Number of characters in text, counting no further than `limit`.
inline std::size_t charCount(std::string_view text, std::size_t limit = std::string_view::npos)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n < limit; i += charLength(text, i))
        ++n;
    return n;
}

// Byte offset of the first occurrence of `needle` (ASCII), compared exactly,
// starting at a character boundary at or after byte offset `from` (itself a
// boundary). Returns npos when absent.
std::size_t findExact(std::string_view text, std::string_view needle, std::size_t from = 0);

} // namespace orvane::sjis
