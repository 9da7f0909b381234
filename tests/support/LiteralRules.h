#pragma once
// The numeric-reference and raw-emoji rules read literally, as a slow but
// obviously right model for the converter's single sweep: renew the text,
// take the first "&#", rebuild the whole fragment, start again; then replace
// the raw emoji character by character. Shared by the unit tests and the
// fuzz target. Plain C++: no Qt, and the character model is spelt out again
// here rather than borrowed from the code under test.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace orvane::test {

// Byte offset of every character, then the text's length.
inline std::vector<std::size_t> literalBoundaries(const std::string& s)
{
    std::vector<std::size_t> offs;
    for (std::size_t i = 0; i < s.size();) {
        offs.push_back(i);
        const auto b = static_cast<unsigned char>(s[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const auto t = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        const bool trail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
        i += (lead && i + 1 < s.size() && trail) ? 2 : 1;
    }
    offs.push_back(s.size());
    return offs;
}

inline std::string literalRewrite(std::string f)
{
    if (f.find_first_of("&\xF8\xF9") == std::string::npos)
        return f; // neither rule can apply
    for (;;) {
        const auto offs = literalBoundaries(f);
        const std::size_t n = offs.size() - 1;
        const auto ch = [&](std::size_t k) { return f.substr(offs[k], offs[k + 1] - offs[k]); };
        std::size_t p = n;
        for (std::size_t k = 0; k + 1 < n; ++k)
            if (ch(k) == "&" && ch(k + 1) == "#") {
                p = k;
                break;
            }
        if (p == n)
            break;
        const auto at = [&](std::size_t k) { return offs[std::min(k, n)]; };
        std::string before = f.substr(0, offs[p]);
        const std::string code = f.substr(at(p + 2), at(p + 7) - at(p + 2));
        std::string after = (p + 7 < n && ch(p + 7) == ";") ? f.substr(at(p + 8)) : f.substr(at(p + 7));
        if (n == 7 || n == 8)
            before.clear(), after.clear();
        f = before + "<img src='gif/" + code + ".gif'>" + after;
    }
    std::string out;
    const auto offs = literalBoundaries(f);
    for (std::size_t k = 0; k + 1 < offs.size(); ++k) {
        const std::string c = f.substr(offs[k], offs[k + 1] - offs[k]);
        const unsigned code =
            c.size() == 2 ? static_cast<unsigned char>(c[0]) * 256u + static_cast<unsigned char>(c[1]) : 0;
        out += (code >= 0xF840 && code <= 0xF9B0) ? "<img src='gif/" + std::to_string(code) + ".gif'>" : c;
    }
    return out;
}

} // namespace orvane::test
