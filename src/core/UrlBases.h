#pragma once
// Site root and base directory of a page address, against which the page's
// relative links are made absolute.

#include "core/Expected.h"

#include <string>
#include <string_view>

namespace orvane {

struct UrlBases {
    std::string SiteRoot; // scheme, "//", host, "/"
    std::string BaseDir; // SiteRoot, then every directory segment with "/"
};

// Splits the address, up to its query or fragment ("?" or "#"), at every
// "/": part 0 is the scheme, part 2 the host, the last part is always taken
// as a file name. Fails, with the reason, when there are fewer than three
// parts.
Expected<UrlBases, std::string> deriveUrlBases(std::string_view url);

} // namespace orvane
