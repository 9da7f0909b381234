/*
 * Reads Shift-JIS page text into a list of tags with lowercased names and attributes, plus the
 * byte offset of every line start so that tags carry line numbers. Comments, "<!" and "<?"
 * declarations, and the content of script and style elements yield no tags. plainText separately
 * strips markup from a byte range, collapses whitespace and cuts the result at a byte limit.
 */
#include "core/PageTags.h"

#include "core/ShiftJis.h"

#include <algorithm>

namespace orvane {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isNameChar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and up are not name characters here, so tag names stay ASCII; readAttributes
    // admits those bytes in attribute names on its own.
    return b > 0x20 && b < 0x7F && c != '>' && c != '=' && c != '"' && c != '\'' && c != '/' && c != '<';
}

char lower(char c)
{
    // Only ASCII capitals change, so Shift-JIS bytes pass through lowerCopy untouched.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowerCopy(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Reads the attributes of a tag from i (just past its name) to its ">".
// Returns the offset past the ">" or the text end.
std::size_t readAttributes(std::string_view s, std::size_t i, PageTag& tag)
{
    const std::size_t n = s.size();
    for (;;) {
        // "/" is skipped like a space, so "<br/>" and "/>" produce no attribute.
        while (i < n && (isSpace(s[i]) || s[i] == '/'))
            ++i;
        if (i >= n)
            return n;
        if (s[i] == '>')
            return i + 1;
        TagAttribute attribute;
        const std::size_t nameStart = i;
        while (i < n
            && (isNameChar(s[i])
                || (s[i] != '>' && !isSpace(s[i]) && s[i] != '=' && static_cast<unsigned char>(s[i]) >= 0x80)))
            ++i;
        // Stepping one byte guarantees progress; the empty name this leaves is dropped at the end
        // of the loop.
        if (i == nameStart)
            ++i; // a stray quote or "=": skip it
        attribute.name = lowerCopy(s.substr(nameStart, i - nameStart));
        std::size_t j = i;
        while (j < n && isSpace(s[j]))
            ++j;
        if (j < n && s[j] == '=') {
            // Records whitespace on either side of "=", as in "href = x".
            attribute.spacedEquals = j > i;
            ++j;
            const std::size_t afterEquals = j;
            while (j < n && isSpace(s[j]))
                ++j;
            attribute.spacedEquals = attribute.spacedEquals || j > afterEquals;
            attribute.hasValue = true;
            if (j < n && (s[j] == '"' || s[j] == '\'')) {
                attribute.quote = s[j];
                const std::size_t close = s.find(s[j], j + 1);
                // An unclosed quote takes the value to the end of the text, and the next loop pass
                // then returns n.
                const std::size_t valueEnd = close == std::string_view::npos ? n : close;
                attribute.value = std::string(s.substr(j + 1, valueEnd - j - 1));
                i = close == std::string_view::npos ? n : close + 1;
            } else {
                const std::size_t valueStart = j;
                // An unquoted value ends only at whitespace or ">", so in "a=b/>" the value is
                // "b/".
                while (j < n && !isSpace(s[j]) && s[j] != '>')
                    ++j;
                attribute.value = std::string(s.substr(valueStart, j - valueStart));
                i = j;
            }
        }
        // An attribute written without "=" keeps hasValue false and an empty value, as "checked"
        // does.
        if (!attribute.name.empty())
            tag.attributes.push_back(std::move(attribute));
    }
}

} // namespace

// The first attribute of that name wins when a name repeats; names are stored lowercase, so the
// argument must be lowercase too.
const TagAttribute* PageTag::attribute(std::string_view lowerName) const
{
    for (const TagAttribute& a : attributes) {
        if (a.name == lowerName)
            return &a;
    }
    return nullptr;
}

int PageText::lineOf(std::size_t offset) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return int(after - lineStarts.begin());
}

PageText readTags(std::string_view s)
{
    PageText page;
    page.lineStarts.push_back(0);
    for (std::size_t k = 0; k < s.size(); ++k) {
        // A lone CR ends a line as well as LF and CR LF do.
        if (s[k] == '\n' || (s[k] == '\r' && (k + 1 >= s.size() || s[k + 1] != '\n')))
            page.lineStarts.push_back(k + 1);
    }

    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // '<' is never a trail byte, so a plain search stays on characters.
        const std::size_t lt = s.find('<', i);
        // A "<" as the last byte cannot begin a tag.
        if (lt == std::string_view::npos || lt + 1 >= n)
            break;
        const char next = s[lt + 1];
        if (next == '!' || next == '?') {
            const bool comment = s.substr(lt, 4) == "<!--";
            // A comment runs to "-->", so a ">" inside it ends nothing; other declarations end at
            // their first ">". If the end is missing, the scan skips to the end of the text.
            const std::size_t close = comment ? s.find("-->", lt + 4) : s.find('>', lt);
            i = close == std::string_view::npos ? n : close + (comment ? 3 : 1);
            continue;
        }
        PageTag tag;
        tag.begin = lt;
        std::size_t j = lt + 1;
        if (s[j] == '/') {
            tag.closing = true;
            ++j;
        }
        const std::size_t nameStart = j;
        while (j < n && isNameChar(s[j]))
            ++j;
        // The name must start with an ASCII letter, so "< 3" or "<1" counts as text and the scan
        // moves on by just the "<".
        if (j == nameStart || !((s[nameStart] | 0x20) >= 'a' && (s[nameStart] | 0x20) <= 'z')) {
            i = lt + 1; // a "<" of the text
            continue;
        }
        tag.name = lowerCopy(s.substr(nameStart, j - nameStart));
        tag.end = readAttributes(s, j, tag);
        tag.line = page.lineOf(lt);
        i = tag.end;
        const bool rawText = !tag.closing && (tag.name == "script" || tag.name == "style");
        page.tags.push_back(std::move(tag));
        if (rawText) {
            // Their content is no markup.
            const std::string closeTag = "</" + page.tags.back().name;
            std::size_t k = i;
            for (; k < n; ++k) {
                if (s[k] == '<' && k + closeTag.size() <= n && lowerCopy(s.substr(k, closeTag.size())) == closeTag)
                    break;
            }
            i = k;
        }
    }
    return page;
}

std::string plainText(std::string_view s, std::size_t from, std::size_t to, std::size_t maxBytes)
{
    std::string out;
    bool inTag = false;
    bool space = false;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to;) {
        // Stepping whole characters keeps "<" and ">" from being matched as trail bytes.
        const std::size_t len = sjis::charLength(s, i);
        const char c = s[i];
        if (len == 1 && c == '<') {
            inTag = true;
        } else if (len == 1 && c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            if (len == 1 && isSpace(c)) {
                // A whitespace run becomes one space, written only before later text, so leading
                // and trailing whitespace vanish.
                space = !out.empty();
            } else {
                if (space)
                    out.push_back(' ');
                space = false;
                // The cut falls on a character boundary and adds "...": with maxBytes 4, "abcdef"
                // gives "abcd...".
                if (out.size() + len > maxBytes) {
                    out.append("...");
                    break;
                }
                out.append(s.substr(i, len));
            }
        }
        i += len;
    }
    return out;
}

} // namespace orvane
