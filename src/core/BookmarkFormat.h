#pragma once
// The bookmark file on bytes: one entry a line, URL "," title, CR LF, in
// Shift-JIS. Kept free of Qt so the rules can be checked on their own.

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct BookmarkLine {
    std::string url; // Shift-JIS bytes
    std::string title; // Shift-JIS bytes

    bool operator==(const BookmarkLine&) const = default;
};

struct BookmarkReadResult {
    std::vector<BookmarkLine> entries;
    // Lines the list cannot show: a URL that is already in the list, or no
    // URL at all. Saving the list drops them, so the caller keeps the file.
    int notLoaded = 0;
};

// A line ends at CR LF, a lone CR or a lone LF. The URL runs to
// the first comma and the title is the rest, commas and all. Blank lines
// are skipped; a line without a comma is a URL with an empty title.
BookmarkReadResult readBookmarks(std::string_view bytes);

// URL "," title CR LF for each entry; no entries, no bytes.
std::string writeBookmarks(const std::vector<BookmarkLine>& entries);

} // namespace orvane
