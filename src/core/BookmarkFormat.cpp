#include "core/BookmarkFormat.h"

#include <algorithm>
#include <unordered_set>

namespace orvane {

namespace {

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

BookmarkReadResult readBookmarks(std::string_view bytes)
{
    BookmarkReadResult result;
    std::unordered_set<std::string_view> seen;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // CR LF ends a line, and so does a lone CR or a lone LF: files saved
        // by other systems' editors read line by line too.
        std::size_t end = bytes.find_first_of("\r\n", start);
        std::size_t next = 0;
        if (end == std::string_view::npos) {
            end = bytes.size();
            next = end;
        } else {
            next = end + 1;
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
        }
        const std::string_view line = bytes.substr(start, end - start);
        start = next;

        if (isBlank(line))
            continue;
        // Comma, CR and LF never occur as the second byte of a Shift-JIS
        // character, so a plain byte search is safe.
        const std::size_t comma = line.find(',');
        const std::string_view url = line.substr(0, comma);
        const std::string_view title = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        if (isBlank(url) || !seen.insert(url).second) {
            ++result.notLoaded;
            continue;
        }
        result.entries.push_back({std::string(url), std::string(title)});
    }
    return result;
}

std::string writeBookmarks(const std::vector<BookmarkLine>& entries)
{
    std::string out;
    for (const BookmarkLine& entry : entries) {
        out.append(entry.url);
        out.push_back(',');
        out.append(entry.title);
        out.append("\r\n");
    }
    return out;
}

} // namespace orvane
