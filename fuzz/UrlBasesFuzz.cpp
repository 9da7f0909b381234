// URL bases on any bytes: the bases are found exactly when the address has
// two slashes or more, and always end with "/", the base directory inside
// the site root.

#define FUZZ_TARGET_NAME "URL bases"
#include "FuzzCheck.h"

#include "pipeline/UrlBases.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto bases = orvane::deriveUrlBases(url, &error);
    const auto slashes = std::count(url.begin(), url.end(), '/');
    CHECK(bool(bases) == (slashes >= 2));
    if (!bases) {
        CHECK(!error.empty());
        return 0;
    }
    const std::string& root = bases->SiteRoot;
    const std::string& dir = bases->BaseDir;
    CHECK(!root.empty() && root.back() == '/');
    CHECK(!dir.empty() && dir.back() == '/');
    CHECK(dir.compare(0, root.size(), root) == 0);
    // The scheme and the host come from the address as they are.
    const std::size_t first = url.find('/');
    CHECK(root.compare(0, first + 2, std::string(url.substr(0, first)) + "//") == 0);
    // Nothing is invented: the directory is no longer than the address plus
    // the slashes put after the host and the last directory.
    CHECK(dir.size() <= url.size() + 2);
    // A base directory is its own base directory.
    const auto again = orvane::deriveUrlBases(dir);
    CHECK(again && again->SiteRoot == root && again->BaseDir == dir);
    return 0;
}
