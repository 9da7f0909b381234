// Bookmark file reader on any bytes: what it reads can be written and read
// back unchanged, with no URL twice and none blank.

#define FUZZ_TARGET_NAME "bookmark"
#include "FuzzCheck.h"

#include "bookmarks/BookmarkFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const orvane::BookmarkReadResult read = orvane::readBookmarks(bytes);
    CHECK(read.notLoaded >= 0);

    std::set<std::string> urls;
    for (const orvane::BookmarkLine& e : read.entries) {
        CHECK(urls.insert(e.url).second);
        CHECK(e.url.find_first_not_of(" \t") != std::string::npos);
        CHECK(e.url.find_first_of(",\r") == std::string::npos);
        CHECK(e.title.find('\r') == std::string::npos);
    }

    const std::string written = orvane::writeBookmarks(read.entries);
    const orvane::BookmarkReadResult again = orvane::readBookmarks(written);
    CHECK(again.entries == read.entries);
    CHECK(again.notLoaded == 0);
    CHECK(orvane::writeBookmarks(again.entries) == written);
    return 0;
}
