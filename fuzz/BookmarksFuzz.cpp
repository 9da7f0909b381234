// Bookmark file reader on any bytes: it must read what the line-by-line
// model of the file reads, entry for entry, with the same count of lines
// left out; the writer must put down what the model writes, and what it
// writes must read back unchanged.

#define FUZZ_TARGET_NAME "bookmark"
#include "FuzzCheck.h"

#include "core/BookmarkFormat.h"
#include "support/LiteralBookmarks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const orvane::BookmarkReadResult read = orvane::readBookmarks(bytes);
    const orvane::literal::BookmarkFile model = orvane::literal::readBookmarkFile(bytes);

    CHECK(read.entries.size() == model.entries.size());
    for (std::size_t k = 0; k < read.entries.size(); ++k) {
        CHECK(read.entries[k].url == model.entries[k].url);
        CHECK(read.entries[k].title == model.entries[k].title);
    }
    CHECK(read.notLoaded == model.notLoaded);

    const std::string written = orvane::writeBookmarks(read.entries);
    CHECK(written == orvane::literal::writeBookmarkFile(model.entries));
    const orvane::BookmarkReadResult again = orvane::readBookmarks(written);
    CHECK(again.entries == read.entries);
    CHECK(again.notLoaded == 0);

    // The input taken as entries, one a line, URL and title split at the
    // first byte 0x01 (hand-made lists may hold anything): the writer on
    // its own.
    std::vector<orvane::BookmarkLine> entries;
    std::vector<orvane::literal::Bookmark> modelEntries;
    for (const std::string& line : orvane::literal::bookmarkLines(bytes)) {
        const std::size_t cut = line.find('\x01');
        const std::string url = line.substr(0, cut);
        const std::string title = cut == std::string::npos ? std::string() : line.substr(cut + 1);
        entries.push_back({url, title});
        modelEntries.push_back({url, title});
    }
    CHECK(orvane::writeBookmarks(entries) == orvane::literal::writeBookmarkFile(modelEntries));
    return 0;
}
