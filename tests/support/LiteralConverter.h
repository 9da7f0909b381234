#pragma once
// The page converter's rules read literally, as a slow but plainly right
// model to hold the converter against: the page is decoded into characters
// once, every rule works on whole strings of characters as it is worded
// (1-based positions, an upper-cased copy renewed only where a rule renews
// it, the reference loop rebuilding the whole fragment pass by pass), and the
// result is encoded back into bytes. Shared by the unit tests and the fuzz
// targets. Plain C++, no Qt, and nothing taken from the code under test: the
// Shift-JIS character model is spelt out again here.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::literal {

// A text as characters. A single-byte character is its byte (0-255); a
// double-byte character is lead * 256 + trail, which is 0x8140 or more, so
// the two kinds never meet and the bytes come back exactly.
using Chars = std::u16string;

// A lead byte followed by a trail byte is one character; any other byte is
// a character of its own, also where it is not valid Shift-JIS.
inline bool isLeadByte(unsigned b)
{
    return (0x81 <= b && b <= 0x9F) || (0xE0 <= b && b <= 0xFC);
}
inline bool isTrailByte(unsigned b)
{
    return (0x40 <= b && b <= 0x7E) || (0x80 <= b && b <= 0xFC);
}

inline Chars decode(std::string_view bytes)
{
    Chars text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        if (i + 1 < bytes.size() && isLeadByte(b) && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            text.push_back(char16_t(b * 256 + static_cast<unsigned char>(bytes[i + 1])));
            i += 2;
        } else {
            text.push_back(char16_t(b));
            i += 1;
        }
    }
    return text;
}

inline std::string encode(const Chars& text)
{
    std::string bytes;
    for (const char16_t c : text) {
        if (c > 0xFF)
            bytes.push_back(char(c >> 8));
        bytes.push_back(char(c & 0xFF));
    }
    return bytes;
}

// Plain ASCII words of the rules as characters.
inline Chars word(std::string_view ascii)
{
    return Chars(ascii.begin(), ascii.end());
}

// Upper-casing turns a-z into A-Z, and only single-byte characters are
// letters: the second byte of a double-byte character is never touched.
inline Chars upperCased(Chars text)
{
    for (char16_t& c : text)
        if (c >= 'a' && c <= 'z')
            c = char16_t(c - 'a' + 'A');
    return text;
}

// The 1-based position of the first `what` in `text` at or after position
// `start`, or 0 when there is none.
inline std::size_t inStr(std::size_t start, const Chars& text, const Chars& what)
{
    for (std::size_t p = start; p + what.size() <= text.size() + 1; ++p)
        if (text.compare(p - 1, what.size(), what) == 0)
            return p;
    return 0;
}
inline std::size_t inStr(const Chars& text, std::string_view what)
{
    return inStr(1, text, word(what));
}

// The characters from 1-based position `start` on, at most `length` of
// them; empty when `start` lies past the end.
inline Chars mid(const Chars& text, std::size_t start, std::size_t length = Chars::npos)
{
    if (start < 1 || start > text.size())
        return {};
    return text.substr(start - 1, length);
}

inline std::vector<Chars> splitAt(const Chars& text, char16_t separator)
{
    std::vector<Chars> parts(1);
    for (const char16_t c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// "<BODY style='font-family: ＭＳ ゴシック; font-size: 16pt' link='#000000'
// vlink='#000000' alink='#000000'>", 99 characters, in Shift-JIS.
inline const std::string kLiteralBody = "<BODY style='font-family: "
                                        "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"
                                        "; font-size: 16pt' link='#000000' vlink='#000000' alink='#000000'>";

// The shared variables the converter reads and writes; strings are bytes.
struct State {
    std::string SiteRoot;
    std::string BaseDir;
    std::string PageUrl;
    std::string LastLinkUrl;
    std::array<std::string, 12> AccessKeyUrl;
    int LinkMode = 0;
    int FreshPage = 0;
};

// The slot table: "0"-"9" are slots 0-9, "*" slot 10, "#" slot 11; any
// other character has none (-1).
inline int slotOf(const Chars& key)
{
    static const char* const keys[12] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"};
    for (int slot = 0; slot < 12; ++slot)
        if (key == word(keys[slot]))
            return slot;
    return -1;
}

struct Absolute {
    Chars fragment;
    Chars target;
    bool rewritten = false;
};

// Whether the value starts with a scheme: a letter, then letters, digits,
// "+", "-" or ".", then ":".
inline bool startsWithScheme(const Chars& value)
{
    const auto letter = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto other = [](char16_t c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; };
    std::size_t k = 0;
    while (k < value.size() && (letter(value[k]) || (k > 0 && other(value[k]))))
        ++k;
    return k > 0 && k < value.size() && value[k] == u':';
}

// The prefix of a value: nothing for a value starting with a scheme or
// with "#"; the site root for one starting with "/"; else the base
// directory.
inline Chars prefixOf(const Chars& value, const State& state)
{
    if (startsWithScheme(value))
        return {};
    if (mid(value, 1, 1) == word("#"))
        return {};
    if (mid(value, 1, 1) == word("/"))
        return decode(state.SiteRoot);
    return decode(state.BaseDir);
}

// Split at every double quote; the second part is the value; join again
// with its prefix before the value.
inline Absolute makeAbsolute(const Chars& fragment, const State& state)
{
    const std::vector<Chars> parts = splitAt(fragment, u'"');
    if (parts.size() < 3)
        return {fragment, {}, false};
    const Chars& value = parts[1];
    const Chars prefix = prefixOf(value, state);
    Absolute result;
    result.fragment = parts[0] + u'"' + prefix + value;
    for (std::size_t k = 2; k < parts.size(); ++k)
        result.fragment += u'"' + parts[k];
    result.target = prefix + value;
    result.rewritten = true;
    return result;
}

inline bool isBlank(const Chars& c)
{
    return c == word(" ") || c == word("\t") || c == word("\r") || c == word("\n");
}

// From 1-based position p on, the first place where the upper-case word
// stands right after a blank character; 0 when there is none.
inline std::size_t inStrAfterBlank(std::size_t p, const Chars& u, const Chars& what)
{
    for (std::size_t at = inStr(p, u, what); at != 0; at = inStr(at + 1, u, what))
        if (at > 1 && isBlank(mid(u, at - 1, 1)))
            return at;
    return 0;
}

inline std::size_t pastBlanks(const Chars& f, std::size_t p)
{
    while (p <= f.size() && isBlank(mid(f, p, 1)))
        ++p;
    return p;
}

// The value of an attribute NAME (upper case) from position p on: the first
// NAME after a blank with "=" after it (blanks allowed around it); quoted
// with " or ' (none when the quote is not closed), or up to a blank or
// ">". First and last 1-based positions; last = first - 1 when empty.
struct Value {
    bool found = false;
    std::size_t first = 0;
    std::size_t last = 0;
};
inline Value attribute(const Chars& f, std::size_t p, std::string_view name)
{
    const Chars u = upperCased(f);
    for (std::size_t at = inStrAfterBlank(p, u, word(name)); at != 0;
         at = inStrAfterBlank(at + name.size(), u, word(name))) {
        std::size_t q = pastBlanks(f, at + name.size());
        if (mid(f, q, 1) != word("="))
            continue;
        q = pastBlanks(f, q + 1);
        if (q > f.size())
            return {};
        const Chars quote = mid(f, q, 1);
        if (quote == word("\"") || quote == word("'")) {
            const std::size_t close = inStr(q + 1, f, quote);
            if (close == 0)
                return {};
            return {true, q + 1, close - 1};
        }
        std::size_t end = q;
        while (end <= f.size() && !isBlank(mid(f, end, 1)) && mid(f, end, 1) != word(">"))
            ++end;
        return {true, q, end - 1};
    }
    return {};
}

inline Chars replacedBetween(const Chars& f, std::size_t first, std::size_t last, const Chars& with)
{
    return mid(f, 1, first - 1) + with + mid(f, last + 1);
}

// FORM: the ACTION of the first "<FORM" made absolute with its prefix; an
// empty one becomes the page's address; a form without one gets
// ' action="' + the page's address + '"' right after "<FORM".
inline Chars formRule(const Chars& f, const State& state)
{
    const std::size_t p = inStr(upperCased(f), "<FORM");
    if (p == 0)
        return f;
    const Value action = attribute(f, p + 5, "ACTION");
    if (!action.found) {
        if (state.PageUrl.empty())
            return f;
        return mid(f, 1, p + 4) + word(" action=\"") + decode(state.PageUrl) + word("\"") + mid(f, p + 5);
    }
    const Chars value = mid(f, action.first, action.last + 1 - action.first);
    if (value.empty())
        return replacedBetween(f, action.first, action.last, decode(state.PageUrl));
    return replacedBetween(f, action.first, action.last, prefixOf(value, state) + value);
}

// META refresh: in a fragment with "<META" and "REFRESH" after it, the text
// after the first "URL=" (blanks allowed around "=") inside the CONTENT
// value, without the quotes ' that may hold it, made absolute.
inline Chars refreshRule(const Chars& f, const State& state)
{
    const Chars u = upperCased(f);
    const std::size_t p = inStr(u, "<META");
    if (p == 0 || inStr(p + 5, u, word("REFRESH")) == 0)
        return f;
    const Value content = attribute(f, p + 5, "CONTENT");
    if (!content.found)
        return f;
    const Chars inside = mid(u, 1, content.last);
    for (std::size_t at = inStr(content.first, inside, word("URL")); at != 0;
         at = inStr(at + 3, inside, word("URL"))) {
        std::size_t q = pastBlanks(inside, at + 3);
        if (mid(inside, q, 1) != word("="))
            continue;
        q = pastBlanks(inside, q + 1);
        std::size_t first = q;
        std::size_t last = content.last;
        if (last + 1 >= first + 2 && mid(f, first, 1) == word("'") && mid(f, last, 1) == word("'")) {
            ++first;
            --last;
        }
        if (last + 1 <= first)
            return f;
        const Chars url = mid(f, first, last + 1 - first);
        return replacedBetween(f, first, last, prefixOf(url, state) + url);
    }
    return f;
}

inline Chars picture(const Chars& name)
{
    return word("<img src='gif/") + name + word(".gif'>");
}

// The six rules, in order, on one fragment (a piece with its ">").
inline Chars rewriteFragment(Chars f, State& state)
{
    Chars u = upperCased(f);

    // BODY: the whole fragment becomes the style; U stays as it was.
    if (inStr(u, "<BODY") != 0)
        f = decode(kLiteralBody);

    // HREF: link mode whether or not the value can be rewritten.
    if (inStr(u, "HREF") != 0) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        const Absolute link = makeAbsolute(f, state);
        if (link.rewritten) {
            state.LastLinkUrl = encode(link.target);
            f = link.fragment;
            u = upperCased(f);
        }
    }

    // ACCESSKEY: the character after the first "=" from the keyword on (the
    // first character when there is no "="), or the one after that if it is
    // a double quote.
    if (const std::size_t a = inStr(1, u, word("ACCESSKEY")); a != 0) {
        const std::size_t e = inStr(a, u, word("="));
        Chars key = mid(u, e + 1, 1);
        if (key == word("\""))
            key = mid(u, e + 2, 1);
        if (const int slot = slotOf(key); slot >= 0)
            state.AccessKeyUrl[std::size_t(slot)] = state.LastLinkUrl;
    }

    // IMG SRC: made absolute, the target unused; U not renewed.
    if (inStr(u, "IMG SRC") != 0)
        f = makeAbsolute(f, state).fragment;

    // A form's action and a refresh's address, as the fragment now stands.
    f = formRule(f, state);
    f = refreshRule(f, state);

    // Numeric references, one "&#" a pass, the fragment rebuilt each time.
    for (;;) {
        u = upperCased(f);
        const std::size_t p = inStr(u, "&#");
        if (p == 0)
            break;
        Chars before = mid(f, 1, p - 1);
        const Chars code = mid(f, p + 2, 5);
        Chars after = mid(f, p + 7, 1) == word(";") ? mid(f, p + 8) : mid(f, p + 7);
        if (f.size() == 7 || f.size() == 8) {
            before.clear();
            after.clear();
        }
        f = before + picture(code) + after;
    }

    // Raw emoji: every character whose code lies in 63552-63920.
    Chars result;
    for (const char16_t c : f) {
        if (c >= 63552 && c <= 63920)
            result += picture(word(std::to_string(unsigned(c))));
        else
            result.push_back(c);
    }
    return result;
}

inline std::string rewriteFragment(std::string_view fragment, State& state)
{
    return encode(rewriteFragment(decode(fragment), state));
}

// A whole page: reset the page's variables, split the text at every ">",
// drop pieces of 2 characters or fewer, rewrite the others with their ">"
// and write them back to back.
inline std::string convertPage(std::string_view page, State& state)
{
    state.LinkMode = 0;
    state.FreshPage = 0;
    for (std::string& slot : state.AccessKeyUrl)
        slot.clear();
    if (page.empty())
        return {}; // no pieces at all
    Chars written;
    for (const Chars& piece : splitAt(decode(page), u'>')) {
        if (piece.size() <= 2)
            continue;
        written += rewriteFragment(piece + u'>', state);
    }
    return encode(written);
}

// The pieces of a page that are rewritten, each with its ">", as bytes.
inline std::vector<std::string> fragmentsOf(std::string_view page)
{
    std::vector<std::string> fragments;
    if (page.empty())
        return fragments;
    for (const Chars& piece : splitAt(decode(page), u'>'))
        if (piece.size() > 2)
            fragments.push_back(encode(piece + u'>'));
    return fragments;
}

} // namespace orvane::literal
