#include "core/UrlBases.h"

#include <vector>

namespace orvane {

Expected<UrlBases, std::string> deriveUrlBases(std::string_view url)
{
    // A "/" in the query ("?from=/a/b") or the fragment is no folder.
    url = url.substr(0, url.find_first_of("?#"));
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = url.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(url.substr(start));
            break;
        }
        parts.push_back(url.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.size() < 3)
        return Unexpected(std::string("no host part"));

    UrlBases bases;
    bases.SiteRoot.append(parts[0]).append("//").append(parts[2]).push_back('/');
    bases.BaseDir = bases.SiteRoot;
    for (std::size_t k = 3; k + 1 < parts.size(); ++k)
        bases.BaseDir.append(parts[k]).push_back('/');
    return bases;
}

} // namespace orvane
