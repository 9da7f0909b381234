/*
 * Finds the page's first opening title tag through readTags and gathers the text from its end to
 * the next closing title tag, dropping any tags in between. It then reads the entities in that
 * text, collapses white space and trims it, and stops at the last whole Shift-JIS character that
 * fits in kMaxTitleBytes.
 */
#include "core/PageTitle.h"

#include "core/HtmlEntities.h"
#include "core/PageTags.h"
#include "core/ShiftJis.h"

namespace orvane {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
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
        // The text between the previous tag's end and this tag's start.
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
            // A space only marks a separator as pending once text exists, so leading spaces
            // vanish, and trailing ones never get written because the separator is only written
            // before a following character.
            space = !title.empty();
            ++i;
            continue;
        }
        // With 255 bytes kept, a pending space and a two-byte character, 255 + 1 + 2 = 258 exceeds
        // 256, so the title stops there.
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
