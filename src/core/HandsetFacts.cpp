/*
 * Holds the 501i facts as constant tables and answers each lookup by a linear search over them.
 * kTags gives each element or attribute its i-mode HTML version and, for what no version had, a
 * kind phrase that kNeverGroups maps to one group word. kValues, kEntities and kBasicEmoji back
 * the value, entity and emoji checks. Name lookups lower-case only the caller's name, so the
 * tables must keep lower-case names. Unicode private-use emoji are mapped back to Shift-JIS codes
 * through the same emoji ranges, and screens are found by letter in kScreens.
 */
#include "core/HandsetFacts.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace orvane::facts {

namespace {

// Rows with an empty element stand for an attribute on any element; rowFor reaches them only when
// no row names the element itself.
constexpr TagFact kTags[] = {
    // i-mode HTML 1.0, which every handset read.
    {"a", "", kHtml1, ""},
    {"a", "href", kHtml1, ""},
    {"a", "name", kHtml1, ""},
    {"a", "accesskey", kHtml1, ""},
    {"a", "cti", kHtml2, ""},
    {"a", "utn", kHtml3, ""},
    {"a", "ijam", kHtml3, ""},
    {"a", "subject", kHtml3, ""},
    {"a", "body", kHtml3, ""},
    {"a", "telbook", kHtml3, ""},
    {"a", "kana", kHtml3, ""},
    {"a", "email", kHtml3, ""},
    {"a", "e-mail", kHtml3, ""},
    {"base", "", kHtml1, ""},
    {"base", "href", kHtml1, ""},
    {"blockquote", "", kHtml1, ""},
    {"center", "", kHtml1, ""},
    {"dd", "", kHtml1, ""},
    {"dir", "", kHtml1, ""},
    {"dl", "", kHtml1, ""},
    {"dt", "", kHtml1, ""},
    {"head", "", kHtml1, ""},
    {"html", "", kHtml1, ""},
    {"menu", "", kHtml1, ""},
    {"title", "", kHtml1, ""},
    {"ul", "", kHtml1, ""},
    {"plaintext", "", kHtml1, ""},
    {"pre", "", kHtml1, ""},
    {"body", "", kHtml1, ""},
    {"body", "bgcolor", kHtml2, ""},
    {"body", "text", kHtml2, ""},
    {"body", "link", kHtml2, ""},
    {"br", "", kHtml1, ""},
    {"br", "clear", kHtml1, ""},
    {"div", "", kHtml1, ""},
    {"div", "align", kHtml1, ""},
    {"p", "", kHtml1, ""},
    {"p", "align", kHtml1, ""},
    {"form", "", kHtml1, ""},
    {"form", "action", kHtml1, ""},
    {"form", "method", kHtml1, ""},
    {"form", "utn", kHtml3, ""},
    {"h1", "", kHtml1, ""},
    {"h1", "align", kHtml1, ""},
    {"h2", "", kHtml1, ""},
    {"h2", "align", kHtml1, ""},
    {"h3", "", kHtml1, ""},
    {"h3", "align", kHtml1, ""},
    {"h4", "", kHtml1, ""},
    {"h4", "align", kHtml1, ""},
    {"h5", "", kHtml1, ""},
    {"h5", "align", kHtml1, ""},
    {"h6", "", kHtml1, ""},
    {"h6", "align", kHtml1, ""},
    {"hr", "", kHtml1, ""},
    {"hr", "align", kHtml1, ""},
    {"hr", "size", kHtml1, ""},
    {"hr", "width", kHtml1, ""},
    {"hr", "noshade", kHtml1, ""},
    {"img", "", kHtml1, ""},
    {"img", "src", kHtml1, ""},
    {"img", "align", kHtml1, ""},
    {"img", "width", kHtml1, ""},
    {"img", "height", kHtml1, ""},
    {"img", "hspace", kHtml1, ""},
    {"img", "vspace", kHtml1, ""},
    {"img", "alt", kHtml1, ""},
    {"input", "", kHtml1, ""},
    {"input", "type", kHtml1, ""},
    {"input", "name", kHtml1, ""},
    {"input", "size", kHtml1, ""},
    {"input", "maxlength", kHtml1, ""},
    {"input", "accesskey", kHtml1, ""},
    {"input", "value", kHtml1, ""},
    {"input", "checked", kHtml1, ""},
    {"input", "istyle", kHtml2, ""},
    {"li", "", kHtml1, ""},
    {"li", "type", kHtml2, ""},
    {"li", "value", kHtml2, ""},
    {"ol", "", kHtml1, ""},
    {"ol", "type", kHtml2, ""},
    {"ol", "start", kHtml2, ""},
    {"option", "", kHtml1, ""},
    {"option", "value", kHtml1, ""},
    {"option", "selected", kHtml2, ""},
    {"select", "", kHtml1, ""},
    {"select", "name", kHtml1, ""},
    {"select", "size", kHtml1, ""},
    {"select", "multiple", kHtml2, ""},
    {"textarea", "", kHtml1, ""},
    {"textarea", "name", kHtml1, ""},
    {"textarea", "accesschar", kHtml1, ""},
    {"textarea", "rows", kHtml1, ""},
    {"textarea", "cols", kHtml1, ""},
    {"textarea", "istyle", kHtml2, ""},
    // Elements later versions added.
    {"blink", "", kHtml2, ""},
    {"font", "", kHtml2, ""},
    {"font", "color", kHtml2, ""},
    {"marquee", "", kHtml2, ""},
    {"meta", "", kHtml2, ""},
    {"meta", "http-equiv", kHtml2, ""},
    {"meta", "content", kHtml2, ""},
    {"meta", "name", kHtml2, ""},
    {"object", "", kHtml3, ""},
    // Never in i-mode HTML of the time.
    {"table", "", kNever, "a table"},
    {"tr", "", kNever, "a table"},
    {"td", "", kNever, "a table"},
    {"th", "", kNever, "a table"},
    {"thead", "", kNever, "a table"},
    {"tbody", "", kNever, "a table"},
    {"tfoot", "", kNever, "a table"},
    {"caption", "", kNever, "a table"},
    {"frameset", "", kNever, "frames"},
    {"frame", "", kNever, "frames"},
    {"iframe", "", kNever, "frames"},
    {"noframes", "", kNever, "frames"},
    {"map", "", kNever, "an image map"},
    {"area", "", kNever, "an image map"},
    {"script", "", kNever, "a script"},
    {"noscript", "", kNever, "a script"},
    {"style", "", kNever, "a style sheet"},
    {"link", "", kNever, "a style sheet"},
    {"img", "usemap", kNever, "an image map"},
    {"img", "ismap", kNever, "an image map"},
    {"", "style", kNever, "a style sheet"},
    {"", "background", kNever, "a background image"},
    {"", "onclick", kNever, "a script"},
    {"", "onload", kNever, "a script"},
};

// The word for each kind of thing no i-mode version had.
constexpr struct {
    std::string_view what;
    std::string_view group;
} kNeverGroups[] = {
    {"a table", "table"},
    {"frames", "frame"},
    {"an image map", "imagemap"},
    {"a script", "script"},
    {"a style sheet", "style"},
    {"a background image", "background"},
};

// Attributes whose values i-mode HTML 1.0 lists.
constexpr struct {
    std::string_view element;
    std::string_view attribute;
    std::string_view values;
} kValues[] = {
    {"img", "align", "top middle bottom"},
    {"input", "type", "text password checkbox radio hidden submit reset"},
    {"form", "method", "get post"},
};

// knowsEntity matches these exactly, so "AMP" is not known.
constexpr std::string_view kEntities[] = {"amp", "lt", "gt", "quot"};

// The 501i's basic emoji: F89F-F9B0 without its gaps.
constexpr struct {
    // Both ends of each range are inclusive.
    unsigned first;
    unsigned last;
} kBasicEmoji[] = {
    {0xF89F, 0xF8FC},
    {0xF940, 0xF949},
    {0xF950, 0xF952},
    {0xF955, 0xF957},
    {0xF95B, 0xF95E},
    {0xF972, 0xF97E},
    {0xF980, 0xF9B0},
};

// Only a is lower-cased, so b must already be lower case: sameName("IMG", "img") holds, but
// sameName("img", "IMG") does not.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower((unsigned char)x) == y;
    });
}

// The row for an element's attribute: its own, else one for any element.
const TagFact* rowFor(std::string_view element, std::string_view attribute)
{
    // The first pass looks for a row naming both this element and this attribute; for example,
    // ("img", "usemap") gives kNever here.
    for (const TagFact& row : kTags) {
        if (sameName(element, row.element) && sameName(attribute, row.attribute))
            return &row;
    }
    // An element alone has no any-element row to fall back on.
    if (attribute.empty())
        return nullptr;
    // The second pass serves an attribute that no row gives this element: ("body", "onclick")
    // takes the row with an empty element, kNever "a script", while ("body", "foo") finds nothing
    // and ends as kUnknown.
    for (const TagFact& row : kTags) {
        if (row.element.empty() && sameName(attribute, row.attribute))
            return &row;
    }
    return nullptr;
}

} // namespace

Version versionOf(std::string_view element, std::string_view attribute)
{
    const TagFact* row = rowFor(element, attribute);
    return row ? row->version : kUnknown;
}

std::string_view kindOf(std::string_view element, std::string_view attribute)
{
    const TagFact* row = rowFor(element, attribute);
    return row ? row->what : std::string_view();
}

std::string_view groupOf(std::string_view element, std::string_view attribute)
{
    const std::string_view what = kindOf(element, attribute);
    // Maps the kind phrase to its group word; every row that is not kNever has an empty kind, as
    // does an unlisted name, so both give an empty group.
    for (const auto& group : kNeverGroups) {
        if (!what.empty() && group.what == what)
            return group.group;
    }
    return {};
}

std::span<const TagFact> tagFacts()
{
    return kTags;
}

std::string_view valuesOf(std::string_view element, std::string_view attribute)
{
    for (const auto& row : kValues) {
        if (sameName(element, row.element) && sameName(attribute, row.attribute))
            return row.values;
    }
    return {};
}

bool allowsValue(std::string_view element, std::string_view attribute, std::string_view value)
{
    // An element and attribute with no listed values accept anything.
    std::string_view values = valuesOf(element, attribute);
    if (values.empty())
        return true;
    // Walks the space-separated list one word at a time: ("input", "type", "Hidden") matches on
    // the fifth word, while ("form", "method", "put") runs out of words and gives false.
    while (!values.empty()) {
        const std::size_t space = values.find(' ');
        const std::string_view one = values.substr(0, space);
        if (sameName(value, one))
            return true;
        // With no space left the last word has been tried, so the list empties and the loop ends.
        values = space == std::string_view::npos ? std::string_view() : values.substr(space + 1);
    }
    return false;
}

bool knowsEntity(std::string_view name)
{
    return std::find(std::begin(kEntities), std::end(kEntities), name) != std::end(kEntities);
}

bool isBasicEmoji(unsigned code)
{
    return std::any_of(std::begin(kBasicEmoji), std::end(kBasicEmoji),
        [code](const auto& range) { return code >= range.first && code <= range.last; });
}

unsigned emojiOfUnicode(unsigned codePoint)
{
    // The private-use code points follow the Shift-JIS codes in order,
    // skipping the bytes that are no trail byte (F8FD-F93F and F97F).
    if (codePoint < kEmojiUnicodeFirst || codePoint > kEmojiUnicodeLast)
        return 0;
    // Three runs of code points map onto three runs of codes: E63E-E69B to F89F-F8FC, E69C-E6DA to
    // F940-F97E, and E6DB-E757 to F980-F9FC. The value set here serves the third run and is
    // replaced for the first two. For example, E757 gives F9FC, while E6A6 gives F94A, which falls
    // in a gap of the basic set and so yields 0.
    unsigned code = 0xF980 + (codePoint - 0xE6DB);
    if (codePoint <= 0xE69B)
        code = 0xF89F + (codePoint - kEmojiUnicodeFirst);
    else if (codePoint <= 0xE6DA)
        code = 0xF940 + (codePoint - 0xE69C);
    // The gaps of the basic set are gaps in Unicode too; the later emoji
    // fill F9B1-F9FC.
    return code > 0xF9B0 || isBasicEmoji(code) ? code : 0;
}

VendorSet vendorSetOf(unsigned code)
{
    // Codes 8740-879C are NecRow13, ED40-EEFC and FA40-FC4B are Ibm, and any other code, single
    // bytes included, is None.
    if (code >= 0x8740 && code <= 0x879C)
        return VendorSet::NecRow13;
    if ((code >= 0xED40 && code <= 0xEEFC) || (code >= 0xFA40 && code <= 0xFC4B))
        return VendorSet::Ibm;
    return VendorSet::None;
}

const ScreenFact* screenFor(char letter)
{
    for (const ScreenFact& screen : kScreens) {
        // The table holds upper-case letters, so the caller's letter is upper-cased first: 'n'
        // finds the N501i screen.
        if (screen.letter == std::toupper((unsigned char)letter))
            return &screen;
    }
    return nullptr;
}

} // namespace orvane::facts
