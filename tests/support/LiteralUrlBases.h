#pragma once
// Site root and base directory of a page address, read literally from their
// rule: cut the address at its first "?" or "#", split what is left at
// every "/" into parts numbered from 0; the site
// root is part 0, "//", part 2 and "/"; the base directory is the site root
// followed by every part from 3 up to, but not including, the last, each
// with "/". Shared by the unit tests and the fuzz targets; nothing taken from
// the code under test. A "/" is never the second byte of a Shift-JIS
// character, so the address is split as bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::literal {

struct Bases {
    std::string SiteRoot;
    std::string BaseDir;
};

// None when the address has fewer than three parts (no host part).
inline std::optional<Bases> urlBases(std::string_view url)
{
    std::vector<std::string> parts(1);
    for (const char c : url) {
        if (c == '?' || c == '#')
            break;
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() < 3)
        return std::nullopt;
    Bases bases;
    bases.SiteRoot = parts[0] + "//" + parts[2] + "/";
    bases.BaseDir = bases.SiteRoot;
    const std::size_t last = parts.size() - 1;
    for (std::size_t k = 3; k < last; ++k)
        bases.BaseDir += parts[k] + "/";
    return bases;
}

} // namespace orvane::literal
