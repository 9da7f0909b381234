/*
 * Lists the targets of a page's <a href> and <img src> tags that lead to a page or picture, using
 * the tags readTags finds. Each value is resolved against the page's address with resolveLink and
 * cut at its "#". Each link also gets the tag's line and a 1-based column counted in bytes from
 * that line's start.
 */
#include "core/PageLinks.h"

#include "core/LinkTarget.h"
#include "core/PageTags.h"

namespace orvane {

namespace {

bool leadsToAPage(std::string_view value)
{
    if (value.empty() || value.front() == '#')
        return false;
    if (!hasScheme(value))
        return true;
    const std::string_view scheme = value.substr(0, value.find(':'));
    for (const char* page : {"http", "https", "file"}) {
        if (scheme.size() == std::string_view(page).size()) {
            bool same = true;
            for (std::size_t k = 0; k < scheme.size(); ++k)
                same = same && (scheme[k] | 0x20) == page[k];
            if (same)
                return true;
        }
    }
    return false;
}

} // namespace

std::vector<PageLink> pageLinks(std::string_view page, std::string_view pageUrl)
{
    std::vector<PageLink> links;
    const PageText text = readTags(page);
    for (const PageTag& tag : text.tags) {
        if (tag.closing || (tag.name != "a" && tag.name != "img"))
            continue;
        const TagAttribute* value = tag.attribute(tag.name == "a" ? "href" : "src");
        if (!value || !leadsToAPage(value->value))
            continue;
        std::string address = resolveLink(pageUrl, value->value);
        address = address.substr(0, address.find('#'));
        // tag.line comes from lineOf and is 1-based, so line - 1 indexes that line's start; a tag
        // 4 bytes past it gets column 5.
        const std::size_t lineStart = text.lineStarts.empty() ? 0 : text.lineStarts[std::size_t(tag.line - 1)];
        links.push_back(
            {value->value, std::move(address), tag.name == "img", tag.line, int(tag.begin - lineStart) + 1});
    }
    return links;
}

} // namespace orvane
