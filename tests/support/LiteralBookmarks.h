#pragma once
// The bookmark file read and written line by line, as a plain model to hold
// the program's reader and writer against. It follows the reading the
// program means to give, which mends the plain rule of the file in five
// places, each marked "Mend" below. Shared by the unit tests and the fuzz
// targets; nothing taken from the code under test. CR, LF and the comma
// never occur as the second byte of a Shift-JIS character, so the file is
// read as bytes.

#include <string>
#include <string_view>
#include <vector>

namespace orvane::literal {

struct Bookmark {
    std::string url;
    std::string title;
};

struct BookmarkFile {
    std::vector<Bookmark> entries;
    int notLoaded = 0; // lines with an entry the list cannot take
};

// The file's lines: a line ends at CR LF or at a lone CR, none of them part
// of it; the last line needs no end. Mend: a lone LF ends a line too, as
// files saved by other systems' editors have it (the program never writes
// one, and no entry may hold a line break).
inline std::vector<std::string> bookmarkLines(std::string_view file)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false; // characters read since the last line end
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r' || file[i] == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else {
            line += file[i];
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

inline bool onlySpaces(const std::string& text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

inline BookmarkFile readBookmarkFile(std::string_view file)
{
    BookmarkFile read;
    for (const std::string& line : bookmarkLines(file)) {
        // Mend: a blank line (nothing, or spaces and tabs only) is passed
        // over. The plain rule ends the load there, so a stray empty line
        // left by an editor would hide every entry below it; a blank line
        // holds nothing to lose.
        if (onlySpaces(line))
            continue;

        // The URL is the first field of the line split at its commas.
        std::string url;
        std::size_t k = 0;
        while (k < line.size() && line[k] != ',')
            url += line[k++];

        // Mend: the title is every field after the first, joined again by
        // their commas. The plain rule keeps only the second field, cutting a
        // title at its first comma, though the writer puts commas down
        // unchanged: reading back what was written must give it whole.
        // Mend: a line with no comma is a URL with an empty title, where the
        // plain rule ends the load.
        std::string title;
        if (k < line.size())
            title = line.substr(k + 1);

        // Mend: a line whose URL is blank or already in the list is not
        // loaded, and reading goes on with the next line. The plain rule
        // ends the load at such a line, losing every entry below it; the
        // lines left out are counted so that the file can be kept.
        bool seen = false;
        for (const Bookmark& earlier : read.entries)
            seen = seen || earlier.url == url; // exact bytes: case counts
        if (onlySpaces(url) || seen) {
            ++read.notLoaded;
            continue;
        }
        read.entries.push_back({url, title});
    }
    return read;
}

// One line per entry: URL, ",", title, CR LF; nothing else.
inline std::string writeBookmarkFile(const std::vector<Bookmark>& entries)
{
    std::string file;
    for (const Bookmark& entry : entries)
        file += entry.url + "," + entry.title + "\r\n";
    return file;
}

} // namespace orvane::literal
