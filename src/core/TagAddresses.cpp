#include "core/TagAddresses.h"

#include "core/LinkTarget.h"
#include "core/ShiftJis.h"

#include <optional>

namespace orvane::converter {

namespace {

char folded(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the upper-case ASCII word starts at byte `at`.
bool wordAt(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (folded(text[at + k]) != word[k])
            return false;
    return true;
}

// The first character start at or after `from` (itself a character start)
// where the word starts, any case, and, with afterSpace, the character
// before is a space, a tab or a line break. A letter can be the second
// byte of a double-byte character: only character starts count.
std::size_t findWord(std::string_view text, std::size_t from, std::string_view word, bool afterSpace)
{
    char before = from > 0 ? text[from - 1] : '\0';
    for (std::size_t at = from; at < text.size(); at += sjis::charLength(text, at)) {
        if ((!afterSpace || isSpace(before)) && wordAt(text, at, word))
            return at;
        before = sjis::charLength(text, at) == 1 ? text[at] : '\0';
    }
    return std::string_view::npos;
}

std::size_t skipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

struct Span {
    std::size_t start;
    std::size_t end;
};

// The value of the attribute `name` (upper case) in the text from `from`
// on: quoted with " or ', or bare up to a space or ">". The first
// occurrence of the name after a space with "=" after it counts; none when
// there is none or its quote is never closed.
std::optional<Span> attributeValue(std::string_view text, std::size_t from, std::string_view name)
{
    for (std::size_t at = findWord(text, from, name, true); at != std::string_view::npos;
         at = findWord(text, at + name.size(), name, true)) {
        std::size_t p = skipSpaces(text, at + name.size());
        if (p >= text.size() || text[p] != '=')
            continue;
        p = skipSpaces(text, p + 1);
        if (p >= text.size())
            return std::nullopt;
        if (text[p] == '"' || text[p] == '\'') {
            const std::size_t close = text.find(text[p], p + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            return Span {p + 1, close};
        }
        std::size_t end = p;
        while (end < text.size() && !isSpace(text[end]) && text[end] != '>')
            ++end;
        return Span {p, end};
    }
    return std::nullopt;
}

std::string replaced(std::string_view text, Span span, std::string_view prefix, std::string_view value)
{
    std::string out;
    out.reserve(text.size() + prefix.size() + value.size());
    out.append(text.substr(0, span.start)).append(prefix).append(value).append(text.substr(span.end));
    return out;
}

} // namespace

std::string_view prefixFor(std::string_view value, const PageState& state)
{
    // Only a scheme at the start makes an address absolute: a link counter's
    // "/jump.cgi?u=http://..." is a path of this site. A scheme the screen
    // cannot follow ("file:", "orvane:" from a web page) is left for it to
    // refuse.
    if (hasScheme(value))
        return {};
    if (!value.empty() && value[0] == '#')
        return {};
    if (!value.empty() && value[0] == '/')
        return state.SiteRoot;
    return state.BaseDir;
}

std::string withFormAction(std::string_view fragment, const PageState& state)
{
    const std::size_t form = findWord(fragment, 0, "<FORM", false);
    if (form == std::string_view::npos)
        return std::string(fragment);
    const std::size_t tag = form + 5;
    const auto action = attributeValue(fragment, tag, "ACTION");
    if (!action) {
        if (state.PageUrl.empty())
            return std::string(fragment);
        return replaced(fragment, {tag, tag}, " action=\"" + state.PageUrl + "\"", {});
    }
    const std::string_view value = fragment.substr(action->start, action->end - action->start);
    // An empty action is the page itself, as a missing one is.
    if (value.empty())
        return replaced(fragment, *action, state.PageUrl, {});
    return replaced(fragment, *action, prefixFor(value, state), value);
}

std::string withRefreshAddress(std::string_view fragment, const PageState& state)
{
    const std::size_t meta = findWord(fragment, 0, "<META", false);
    if (meta == std::string_view::npos || findWord(fragment, meta + 5, "REFRESH", false) == std::string_view::npos)
        return std::string(fragment);
    const auto content = attributeValue(fragment, meta + 5, "CONTENT");
    if (!content)
        return std::string(fragment);
    const std::string_view value = fragment.substr(0, content->end);
    for (std::size_t at = findWord(value, content->start, "URL", false); at != std::string_view::npos;
         at = findWord(value, at + 3, "URL", false)) {
        std::size_t p = skipSpaces(value, at + 3);
        if (p >= value.size() || value[p] != '=')
            continue;
        p = skipSpaces(value, p + 1);
        Span address {p, value.size()};
        // content="0; url='next.html'"
        if (address.end - address.start >= 2 && value[address.start] == '\'' && value[address.end - 1] == '\'') {
            ++address.start;
            --address.end;
        }
        const std::string_view url = value.substr(address.start, address.end - address.start);
        if (url.empty())
            return std::string(fragment);
        return replaced(fragment, address, prefixFor(url, state), url);
    }
    return std::string(fragment);
}

} // namespace orvane::converter
