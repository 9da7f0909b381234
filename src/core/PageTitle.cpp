#include "core/PageTitle.h"

#include "core/PageTags.h"
#include "core/ShiftJis.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The text between tags, with the few entities a title uses read.
std::string readEntities(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 4> kEntities {{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
    }};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool read = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : kEntities) {
                if (text.substr(i, name.size()) == name) {
                    out.push_back(c);
                    i += name.size();
                    read = true;
                    break;
                }
            }
        }
        if (!read)
            out.push_back(text[i++]);
    }
    return out;
}

} // namespace

std::string pageTitle(std::string_view page)
{
    const PageText text = readTags(page);
    std::size_t from = std::string_view::npos;
    std::string raw;
    for (const PageTag& tag : text.tags) {
        if (from == std::string_view::npos) {
            if (tag.name == "title" && !tag.closing)
                from = tag.end;
            continue;
        }
        raw += page.substr(from, tag.begin - from);
        if (tag.name == "title" && tag.closing) {
            from = std::string_view::npos;
            break;
        }
        from = tag.end; // a tag inside the title is no part of its text
    }
    if (from != std::string_view::npos && from < page.size())
        raw += page.substr(from); // a title left open runs to the end

    const std::string read = readEntities(raw);
    std::string title;
    bool space = false;
    for (std::size_t i = 0; i < read.size();) {
        const std::size_t length = sjis::charLength(read, i);
        if (length == 1 && isSpace(read[i])) {
            space = !title.empty();
            ++i;
            continue;
        }
        if (title.size() + (space ? 1 : 0) + length > kMaxTitleBytes)
            break; // whole characters only
        if (space)
            title.push_back(' ');
        space = false;
        title.append(read, i, length);
        i += length;
    }
    return title;
}

} // namespace orvane
