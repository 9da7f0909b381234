#include "core/ShiftJis.h"

namespace orvane::sjis {
namespace {

std::size_t find(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    const auto first = static_cast<unsigned char>(needle[0]);
    const std::size_t n = text.size();
    std::size_t i = from;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            // Needle bytes are ASCII and ASCII is never a lead byte, so a match
            // made at a boundary consists of single-byte characters only.
            if (b == first && n - i >= needle.size()) {
                std::size_t k = 1;
                while (k < needle.size()) {
                    const auto t = static_cast<unsigned char>(text[i + k]);
                    if (t != static_cast<unsigned char>(needle[k]))
                        break;
                    ++k;
                }
                if (k == needle.size())
                    return i;
            }
            ++i;
        } else {
            i += charLength(text, i);
        }
    }
    return std::string_view::npos;
}

} // namespace

std::size_t findExact(std::string_view text, std::string_view needle, std::size_t from)
{
    // Most texts hold the needle nowhere, not even off a character boundary:
    // a plain byte search settles that at once. Where it is found, the walk
    // from `from` decides whether a match starts at a boundary.
    if (from <= text.size() && text.find(needle, from) == std::string_view::npos)
        return std::string_view::npos;
    return find(text, needle, from);
}

} // namespace orvane::sjis
