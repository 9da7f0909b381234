#pragma once
// The tags of a page read the way a browser reads them (quoted values may
// hold ">", values may be unquoted or single-quoted, spaces may stand around
// "="), on Shift-JIS bytes, with the line each starts on.

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct TagAttribute {
    std::string name; // lower case
    std::string value; // without its quotes
    char quote = 0; // '"', '\'' or 0 when unquoted (or no value)
    bool hasValue = false;
    bool spacedEquals = false; // spaces or tabs before or after the "="
};

struct PageTag {
    std::string name; // lower case, without a leading "/"
    bool closing = false; // "</name>"
    std::size_t begin = 0; // byte offset of the "<"
    std::size_t end = 0; // byte offset just past the ">" (or the text end)
    int line = 1;
    std::vector<TagAttribute> attributes;

    const TagAttribute* attribute(std::string_view lowerName) const;
};

struct PageText {
    std::vector<PageTag> tags;
    // Line number of a byte offset, through the line starts found.
    std::vector<std::size_t> lineStarts;
    int lineOf(std::size_t offset) const;
};

// Every tag of the page. Comments, "<!...>" and "<?...>" are skipped.
PageText readTags(std::string_view page);

// The text between byte offsets, tags left out and runs of white space
// made one space, at most maxBytes long (cut at a character boundary).
std::string plainText(std::string_view page, std::size_t from, std::size_t to, std::size_t maxBytes = 48);

} // namespace orvane
