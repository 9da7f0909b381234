// A page laid out as a 501i's screen showed it, dot for dot.
//
// Pages are written in UTF-8 with the characters of kCharacters, turned
// into Shift-JIS by sjis(); any byte that does not start a UTF-8 character
// ("\xF8\x9F", a lone "\x82") passes as it is.
//
// The screen is compared as text art, one column per 6 dots (a half-width
// cell), each line cut after its last item:
//   .        no item                     a..z ' ' one-byte glyphs (' ' a space glyph)
//   あ ｱ     glyphs of kCharacters       ?  any other one-byte glyph, 〓 any other two-byte one
//   @@       an emoji                    ## a blank cell
//   PPP      a picture, one P a column   --- a rule
//   [___]    a field                     送信> a button: its caption, then > to its end
//   abvv     a select: its text, then v  () (x [] [x  radio and check marks, off and on
//   !        two items in one column     " h=24" after a line taller than 12 dots

#include "core/HandsetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using orvane::LayoutItem;
using orvane::PageLayout;
using Kind = LayoutItem::Kind;

// Pairs a character as written in the test pages with its Shift-JIS code. Codes above 0xFF stand
// for two bytes, lead byte first, and the rest stand for one byte.
struct Character {
    const char* utf8;
    unsigned sjis;
};
// Read both ways. sjis() turns the UTF-8 spellings into codes, and glyphArt() turns codes back
// into the same spellings for the screen art. A character that is not listed fails the test in
// sjis() and is drawn as ? or 〓.
constexpr Character kCharacters[] = {
    {"あ", 0x82A0},
    {"い", 0x82A2},
    {"う", 0x82A4},
    {"え", 0x82A6},
    {"お", 0x82A8},
    {"か", 0x82A9},
    {"き", 0x82AB},
    {"く", 0x82AD},
    {"け", 0x82AF},
    {"こ", 0x82B1},
    {"日", 0x93FA},
    {"本", 0x967B},
    {"・", 0x8145},
    {"送", 0x9197},
    {"信", 0x904D},
    {"を", 0x82F0},
    {"超", 0x92B4},
    {"た", 0x82BD},
    {"め", 0x82DF},
    {"以", 0x88C8},
    {"降", 0x8D7E},
    {"は", 0x82CD},
    {"表", 0x955C},
    {"示", 0x8EA6},
    {"さ", 0x82B3},
    {"れ", 0x82EA},
    {"ま", 0x82DC},
    {"せ", 0x82B9},
    {"ん", 0x82F1},
    {"ｱ", 0xB1},
    {"ｲ", 0xB2},
    {"ｳ", 0xB3},
    {"ﾘ", 0xD8},
    {"ｾ", 0xBE},
    {"ｯ", 0xAF},
    {"ﾄ", 0xC4},
};

// The UTF-8 length comes from the lead byte alone: 0xE0–0xEF gives three bytes, 0xC2–0xDF gives
// two, and anything else gives one. So "\xF8\x9F" and a lone "\x82" are copied through byte by
// byte.
std::string sjis(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto b = static_cast<unsigned char>(text[at]);
        const std::size_t length = b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
        // A multibyte lead counts only if the whole sequence fits and each following byte has the
        // form 10xxxxxx. Otherwise the lead byte alone is copied through raw.
        bool utf8 = length > 1 && at + length <= text.size();
        for (std::size_t k = 1; utf8 && k < length; ++k)
            utf8 = (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
        if (!utf8) {
            out.push_back(text[at++]);
            continue;
        }
        const std::string_view character = text.substr(at, length);
        const auto known = std::find_if(
            std::begin(kCharacters), std::end(kCharacters), [&](const Character& c) { return character == c.utf8; });
        // ADD_FAILURE marks the test failed but lets it go on, and the unknown character adds no
        // bytes to the output.
        if (known == std::end(kCharacters)) {
            ADD_FAILURE() << "no Shift-JIS for " << character;
        } else {
            // Two-byte codes are written high byte first, as a Shift-JIS lead byte followed by its
            // trail byte.
            if (known->sjis > 0xFF)
                out.push_back(char(known->sjis >> 8));
            out.push_back(char(known->sjis & 0xFF));
        }
        at += length;
    }
    return out;
}

// A code listed in kCharacters is drawn as its UTF-8 spelling. Any other printable ASCII code is
// drawn as itself, and anything left falls back to ? for one byte or 〓 for two bytes.
std::string glyphArt(const LayoutItem& item)
{
    for (const Character& c : kCharacters) {
        if (c.sjis == item.code)
            return c.utf8;
    }
    if (item.code >= 0x20 && item.code < 0x7F)
        return std::string(1, char(item.code));
    return item.code > 0xFF ? "〓" : "?";
}

// The columns of an item, the first of a glyph holding all of it.
std::vector<std::string> itemArt(const LayoutItem& item, int columns)
{
    // A negative column count gives empty art instead of a huge size_t.
    std::vector<std::string> art(std::size_t(std::max(columns, 0)));
    const auto fill = [&](const std::string& with, std::size_t from = 0) {
        for (std::size_t k = from; k < art.size(); ++k)
            art[k] = with;
    };
    // The rest marker is filled into every column first, and then the caption overwrites them from
    // the left. For a select of four columns with text "ab", this gives "abvv". A caption longer
    // than the item is cut at its last column.
    const auto text = [&](const std::string& caption, const std::string& rest) {
        std::size_t column = 0;
        fill(rest);
        for (std::size_t at = 0; at < caption.size() && column < art.size();) {
            const auto b = static_cast<unsigned char>(caption[at]);
            LayoutItem glyph;
            // A Shift-JIS lead byte (0x81–0x9F or 0xE0 and up) takes the next byte with it and
            // spans two columns.
            const bool wide = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
            glyph.code = wide ? b << 8 | static_cast<unsigned char>(caption[at + 1]) : b;
            art[column] = glyphArt(glyph);
            // The second column of a wide glyph is left empty, so the glyph's spelling prints
            // once. For example, あ takes two columns and still reads as one character.
            if (wide && column + 1 < art.size())
                art[column + 1].clear();
            column += wide ? 2 : 1;
            at += wide ? 2 : 1;
        }
    };
    switch (item.kind) {
    case Kind::Glyph:
        // Glyph items draw only in their first column, so a 12-dot glyph covering two columns
        // prints once.
        fill("");
        if (!art.empty())
            art[0] = glyphArt(item);
        break;
    case Kind::Emoji:
        fill("@");
        break;
    case Kind::Blank:
        fill("#");
        break;
    case Kind::Picture:
        fill("P");
        break;
    case Kind::Rule:
        fill("-");
        break;
    case Kind::Field:
        fill("_");
        // front() and back() mark the field's ends. A field of 3 columns prints as "[_]".
        art.front() = "[";
        art.back() = "]";
        break;
    case Kind::Button:
        text(item.text, ">");
        break;
    case Kind::Select:
        text(item.text, "v");
        break;
    case Kind::Radio:
        // The art becomes exactly two entries: "()" or "(x" for radio, and "[]" or "[x" for check.
        art = {"(", item.on ? "x" : ")"};
        break;
    case Kind::Check:
        art = {"[", item.on ? "x" : "]"};
        break;
    }
    return art;
}

// The screen as text art; `links` shows each column's link index instead.
std::string screenArt(const PageLayout& layout, bool links = false)
{
    std::string out;
    for (const orvane::LayoutLine& line : layout.lines) {
        std::vector<std::string> columns;
        std::vector<bool> taken;
        for (const LayoutItem& item : line.items) {
            // The columns an item covers are x/6 up to the rounded-up (x+width)/6. A 24-dot
            // picture at x=12 covers columns 2 to 5. A zero-width item at x=12 covers none.
            const int first = item.x / 6;
            const int end = (item.x + item.width + 5) / 6;
            if (std::size_t(end) > columns.size()) {
                // New columns start as ".", so gaps between items, such as centring or indents,
                // show as dots.
                columns.resize(std::size_t(end), ".");
                taken.resize(std::size_t(end), false);
            }
            const std::vector<std::string> art = itemArt(item, end - first);
            for (int k = first; k < end; ++k) {
                std::string shown = art[std::size_t(k - first)];
                if (links)
                    shown = item.link < 0 ? "." : std::to_string(item.link);
                // A column that an earlier item already drew in turns into "!", so overlapping
                // items are plain to see.
                columns[std::size_t(k)] = taken[std::size_t(k)] ? "!" : shown;
                taken[std::size_t(k)] = true;
            }
        }
        for (const std::string& column : columns)
            out += column;
        // Only heights other than 12 are appended, and never in link mode, so link art shows just
        // the indices.
        if (line.height != 12 && !links)
            out += " h=" + std::to_string(line.height);
        out += "\n";
    }
    return out;
}

// Each line ends with "\n", in the same form as screenArt(). An empty list gives "".
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// What holds for every layout, whatever the page.
void expectSound(const PageLayout& layout, int width, const std::string& page)
{
    // The trace names the failing page by its first 80 bytes, which matters when one call checks
    // many pages.
    SCOPED_TRACE(page.substr(0, 80));
    int top = 0;
    std::vector<int> itemsOfLink(layout.links.size());
    for (std::size_t n = 0; n < layout.lines.size(); ++n) {
        const orvane::LayoutLine& line = layout.lines[n];
        // Lines must stack with no gaps, starting from 0. Each line's top is the sum of the
        // heights above it.
        EXPECT_EQ(line.top, top) << "line " << n;
        EXPECT_GE(line.height, 12) << "line " << n;
        top = line.top + line.height;
        // The right edge restarts at 0 for each line, so the first item may sit anywhere from x=0.
        int right = 0;
        for (const LayoutItem& item : line.items) {
            EXPECT_GE(item.x, right) << "line " << n << ": items overlap or go left";
            EXPECT_GE(item.width, 0);
            EXPECT_LE(item.x + item.width, width) << "line " << n << ": past the right edge";
            right = item.x + item.width;
            if (item.kind == Kind::Picture) {
                // ASSERT returns from expectSound at once, so the index is never used out of range
                // below.
                ASSERT_GE(item.picture, 0);
                ASSERT_LT(std::size_t(item.picture), layout.pictures.size());
                EXPECT_EQ(layout.pictures[std::size_t(item.picture)].width, item.width);
                // A picture may be shorter than its line, but never taller.
                EXPECT_LE(layout.pictures[std::size_t(item.picture)].height, line.height);
            }
            if (item.link >= 0) {
                ASSERT_LT(std::size_t(item.link), layout.links.size());
                const orvane::LayoutLink& link = layout.links[std::size_t(item.link)];
                // The line of every linked item must lie inside its link's recorded range of
                // lines.
                EXPECT_GE(int(n), link.firstLine);
                EXPECT_LE(int(n), link.lastLine);
                ++itemsOfLink[std::size_t(item.link)];
            }
        }
    }
    // The layout's height must equal the bottom of its last line, which is 0 when there are no
    // lines.
    EXPECT_EQ(layout.heightDots(), top);
    // Every link must show at least one item, so an anchor that shows nothing must not make a
    // link.
    for (std::size_t k = 0; k < itemsOfLink.size(); ++k)
        EXPECT_GT(itemsOfLink[k], 0) << "link " << k << " shows nothing";
}

// A picture's facts are its width, height and byte size, as the screens confirm: p24.gif takes 4
// columns with h=24. Any other src returns nullopt and counts as unavailable, so its alt text
// shows instead.
const orvane::PictureLookup kPictures = [](std::string_view src) -> std::optional<orvane::PictureFacts> {
    static const std::map<std::string_view, orvane::PictureFacts> known = {
        {"p24.gif", {24, 24, 100}},
        {"wide.gif", {150, 20, 100}},
        {"flat.gif", {30, 6, 100}},
    };
    const auto found = known.find(src);
    return found == known.end() ? std::nullopt : std::optional(found->second);
};

// The page is written in UTF-8 and converted by sjis(). The width is in dots: 96 dots is 16
// columns and 120 dots is 20. The screen lists the expected art, one string per line.
struct Case {
    const char* page;
    int width;
    std::vector<std::string> screen;
};

void expectScreens(const std::vector<Case>& cases)
{
    for (const Case& row : cases) {
        const std::string page = sjis(row.page);
        const PageLayout layout = orvane::layoutPage(page, row.width, kPictures);
        const std::string got = screenArt(layout);
        const std::string wanted = joined(row.screen);
        // The strings are compared with EXPECT_TRUE so the message can show both screens as
        // multiline art, together with the page and width.
        EXPECT_TRUE(got == wanted) << row.page << " at " << row.width << " dots\ngot:\n"
                                   << got << "wanted:\n"
                                   << wanted;
        expectSound(layout, row.width, page);
        // None of these pages is long enough to be cut.
        EXPECT_FALSE(layout.cut) << row.page;
    }
}

// At 96 dots, "aあいうえおかきくけ" uses 1 + 7×2 = 15 columns, and the next kana would make 17. So it wraps
// after き.
TEST(HandsetLayout, SetsTextInTwelveDotLines)
{
    expectScreens({
        {"abcdefghijklmnopqrstuvwxyz", 96, {"abcdefghijklmnop", "qrstuvwxyz"}},
        {"abcdefghijklmnopqrstuvwxyz", 120, {"abcdefghijklmnopqrst", "uvwxyz"}},
        {"aあいうえおかきくけ", 96, {"aあいうえおかき", "くけ"}},
        {"ｱｲｳ日本", 120, {"ｱｲｳ日本"}},
        // White space is one space, none at a line's start or end.
        {"  one \t\r\n two  \n", 96, {"one two"}},
        {"abcdefghijklmnop qr", 96, {"abcdefghijklmnop", "qr"}},
        {"abcdefghijklmno pq", 96, {"abcdefghijklmno", "pq"}},
        {"abcdefghijklmnoあ", 96, {"abcdefghijklmno", "あ"}},
        {"&amp;&lt;&gt;&quot;&copy;&amp", 96, {"&<>\"&copy;&amp"}},
        // Emoji: raw codes and the converter's numeric references; codes
        // past the basic set are blank cells.
        {"\xF8\x9F\xF9\xB0\xF9\xB1\xF8\x40&#63647;&#xF9B1;&#xf89f!", 120, {"@@@@####@@##@@!"}},
        {"&#12345;&#xZZZZ;", 96, {"&#12345;&#xZZZZ;"}},
        {"a\x01\x7F b", 96, {"a b"}},
        // Comments and declarations show nothing; a "<" of the text shows.
        {"a<!-- <b>x</b> -->b<!DOCTYPE html>c<?xml?>d", 96, {"abcd"}},
        {"1 < 2 <3 x<", 96, {"1 < 2 <3 x<"}},
    });
}

// A 50% rule at 120 dots is 60 dots wide, centred at dot 30. That gives 30/6 = 5 dot columns, then
// 60/6 = 10 dashes. Nested lists indent 2 columns per level, and wrapped list text lines up after
// the bullet.
TEST(HandsetLayout, BreaksAlignsAndIndentsBlocks)
{
    expectScreens({
        {"one<br>two<br><br>three<p>four", 96, {"one", "two", "", "three", "", "four"}},
        {"<p>one<p><p>two</p>three", 96, {"one", "", "two", "three"}},
        {"a<div>b</div>c<center>d</center>e", 96, {"a", "b", "c", ".......d", "e"}},
        {"<p align=center>ab</p><div align=right>cd</div><h1 align=RIGHT>ef</h1><h2>gh</h2>i", 96,
            {".......ab", "..............cd", "..............ef", "gh", "i"}},
        {"<center>abcdefghijklmnopqrstuv<p align=left>w</p>x</center>", 120,
            {"abcdefghijklmnopqrst", ".........uv", "", "w", ".........x"}},
        {"a<hr>b<hr width=\"50%\"><hr width=24 align=left><hr width=24 align=right>", 96,
            {"a", "----------------", "b", "....--------", "----", "............----"}},
        {"<hr width=\"50%\">", 120, {".....----------"}},
        {"<ul><li>one<li>two<ul><li>abcdefghijklmnopq</ul></ul><ol><li>x<li> y</ol>", 96,
            {"・one", "・two", "..・abcdefghijkl", "....mnopq", "1.x", "2.y"}},
        {"<dir><li>d</dir><menu><li>m</menu><li>loose", 96, {"・d", "・m", "・loose"}},
        {"<dl><dt>term<dd>defined here long<dt>t2</dl>after", 96, {"term", "..defined here l", "..ong", "t2", "after"}},
        {"a<blockquote>quoted text that wraps</blockquote>b", 96, {"a", "..quoted text th", "..at wraps", "b"}},
        {"<pre>\n a\t b\n\nlong line wraps here\n</pre>c", 96, {" a  b", "", "long line wraps ", "here", "c"}},
        {"<plaintext><b>&amp;", 96, {"<b>&amp;"}},
    });
}

// Tags outside the basic set are dropped but their text stays. Only the head's contents and a
// title disappear.
TEST(HandsetLayout, IgnoresWhatHtml1Lacks)
{
    expectScreens({
        {"<table><tr><td>a</td><td>b</td></tr></table><font color=red>c</font><marquee>d</marquee>"
         "<blink>e</blink><span style=\"x\">f</span><body bgcolor=red>g",
            96, {"abcdefg"}},
        // The head shows nothing; script and style text in the body shows.
        {"<html><head><title>Title</title><meta http-equiv=x content=y><script>s()</script></head>"
         "<body>body<script>x=1;</script><style>p{}</style></body></html>",
            96, {"bodyx=1;p{}"}},
        {"<head><title>T</title>not a head element<p>text", 96, {"text"}},
        {"<title>T</title>text", 96, {"text"}},
    });
}

// wide.gif is 150 dots wide, more than 96. It takes a line of its own and is cut to 16 columns.
// Inside a blockquote at 120 dots, it is cut to the 108 dots left after the 12-dot indent, which
// is 18 columns.
TEST(HandsetLayout, ShowsPicturesOrTheirAltText)
{
    expectScreens({
        {"ab<img src=p24.gif>cd", 96, {"abPPPPcd h=24"}},
        {"a<img src=flat.gif>b", 96, {"aPPPPPb"}},
        {"a<img src=missing.gif alt=\"[pic &amp; x]\">b<img src=missing.gif>c", 96, {"a[pic & x]bc"}},
        {"a <img src=p24.gif alt=no> b", 96, {"a PPPP b h=24"}},
        // A picture that does not fit starts a line; one wider than the
        // screen is cut at its edge.
        {"abcdefghijklmn<img src=p24.gif>", 96, {"abcdefghijklmn", "PPPP h=24"}},
        {"a<img src=wide.gif>b", 96, {"a", "PPPPPPPPPPPPPPPP h=20", "b"}},
        {"<blockquote><img src=wide.gif></blockquote>", 120, {"..PPPPPPPPPPPPPPPPPP h=20"}},
        {"<center><img src=p24.gif></center>", 120, {"........PPPP h=24"}},
    });
    // Without a lookup every picture is unavailable.
    EXPECT_EQ(screenArt(orvane::layoutPage("<img src=p24.gif alt=x>", 96)), "x\n");
}

// A text input is 10 columns by default, and a size of n gives n columns. One with size 20 does
// not fit after 10 columns of text, so it starts a line and is cut to the 16 columns of a 96-dot
// screen.
TEST(HandsetLayout, ShowsFormControls)
{
    expectScreens({
        {"<input><input size=4 value=ab><input type=password size=3 value=xyz>", 120, {"[________][__][_]"}},
        {"<input type=submit><input type=reset><input type=submit value=OK>", 120, {"送信>ﾘｾｯﾄ>OK>"}},
        {"<input type=radio><input type=radio checked><input type=checkbox><input type=CHECKBOX checked>"
         "<input type=hidden value=x>",
            96, {"()(x[][x"}},
        {"<select><option>ab<option selected>cdef</select>x", 96, {"abvvx"}},
        {"ab<textarea rows=3>text</textarea>c", 96, {"ab[____________]", "c"}},
        {"abcdefghij<input size=20>", 96, {"abcdefghij", "[______________]"}},
        {"abcdefghijklmno<input type=radio>", 96, {"abcdefghijklmno", "()"}},
        {"<form>a<input type=text size=2>b</form>c", 96, {"a[]b", "c"}},
    });

    const std::string page = "<input value=\"a &amp; b\"><input type=password value=abc><input type=submit>"
                             "<select><option>  first\n option <option>second</select><textarea>one\ntwo</textarea>";
    const PageLayout layout = orvane::layoutPage(page, 120);
    // Every item's text is collected, so the expected list also proves the layout made exactly
    // these five items.
    std::vector<std::string> texts;
    for (const orvane::LayoutLine& line : layout.lines) {
        for (const LayoutItem& item : line.items)
            texts.push_back(item.text);
    }
    // Entities in values are decoded, a password shows one * per character, and a submit button
    // without a value gets the caption given in Shift-JIS bytes. Runs of white space in options
    // and text areas become one space.
    const std::vector<std::string> wanted = {"a & b", "***", "\x91\x97\x90\x4D", "first option", "one two"};
    EXPECT_EQ(texts, wanted);
}

TEST(HandsetLayout, MakesLinksOfAnchors)
{
    const std::string page = "<a href=\"a.html?x=1&amp;y=2\" accesskey=1>one</a> <a name=top>no</a> "
                             "<a href=b accesskey=x> two words wrap here</a><a href=c accesskey=2></a>"
                             "<a href=d accesskey=#><img src=p24.gif></a><a href=e>x<a href=f>y</a>";
    const PageLayout layout = orvane::layoutPage(page, 96, kPictures);
    expectSound(layout, 96, page);
    EXPECT_EQ(screenArt(layout), "one no two words\nwrap herePPPPxy h=24\n");
    // A space links only inside one link; an anchor that shows nothing (c)
    // makes no link; a new anchor ends the last.
    EXPECT_EQ(screenArt(layout, true), "000....111111111\n111111111222234\n");
    struct Wanted {
        const char* href;
        char key;
        int firstLine;
        int lastLine;
    };
    const Wanted wanted[]
        = {{"a.html?x=1&y=2", '1', 0, 0}, {"b", 0, 0, 1}, {"d", '#', 1, 1}, {"e", 0, 1, 1}, {"f", 0, 1, 1}};
    ASSERT_EQ(layout.links.size(), std::size(wanted));
    for (std::size_t k = 0; k < std::size(wanted); ++k) {
        EXPECT_EQ(layout.links[k].href, wanted[k].href);
        EXPECT_EQ(layout.links[k].accessKey, wanted[k].key) << wanted[k].href;
        EXPECT_EQ(layout.links[k].firstLine, wanted[k].firstLine) << wanted[k].href;
        EXPECT_EQ(layout.links[k].lastLine, wanted[k].lastLine) << wanted[k].href;
    }
    ASSERT_EQ(layout.pictures.size(), 1u);
    EXPECT_EQ(layout.pictures[0].src, "p24.gif");
    EXPECT_EQ(layout.pictures[0].height, 24);
}

TEST(HandsetLayout, GivesCharactersTheirCodes)
{
    // Decimal and hex references give the same code, as the two emoji items show. The hex
    // reference is ended by raw bytes instead of a semicolon.
    const PageLayout layout = orvane::layoutPage("a\xB1\x93\xFA\xF8\x9F&#63647;&#xF9B1\xF9\xFC&amp;\x82", 120);
    ASSERT_EQ(layout.lines.size(), 1u);
    const struct {
        Kind kind;
        unsigned code;
        int width;
    } wanted[] = {{Kind::Glyph, 'a', 6}, {Kind::Glyph, 0xB1, 6}, {Kind::Glyph, 0x93FA, 12}, {Kind::Emoji, 0xF89F, 12},
        {Kind::Emoji, 0xF89F, 12}, {Kind::Blank, 0xF9B1, 12}, {Kind::Blank, 0xF9FC, 12}, {Kind::Glyph, '&', 6},
        // A lead byte at the end is a character of its own.
        {Kind::Glyph, 0x82, 6}};
    const std::vector<LayoutItem>& items = layout.lines[0].items;
    ASSERT_EQ(items.size(), std::size(wanted));
    for (std::size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k].kind, wanted[k].kind) << k;
        EXPECT_EQ(items[k].code, wanted[k].code) << k;
        EXPECT_EQ(items[k].width, wanted[k].width) << k;
    }
}

// "(5KBを超えたため以降は表示されません)" as the screen shows it.
const std::vector<std::string> kCutAt96 = {"(5KBを超えたため", "以降は表示されま", "せん)"};

TEST(HandsetLayout, ShowsNoMoreThanFiveKilobytes)
{
    // Counting back through the newlines from the final one finds the start of the last count
    // lines. If there are fewer lines, rfind returns npos and npos+1 wraps to 0, giving the whole
    // art.
    const auto lastLines = [](const PageLayout& layout, std::size_t count) {
        std::string art = screenArt(layout);
        std::size_t at = art.size() - 1;
        for (std::size_t k = 0; k < count && at != std::string::npos; ++k)
            at = art.rfind('\n', at - 1);
        return art.substr(at + 1);
    };
    const std::string full(5120, 'x');
    const PageLayout whole = orvane::layoutPage(full, 96);
    EXPECT_FALSE(whole.cut);
    // Exactly 5120 one-byte characters fit: 320 full lines of 16, with no cut.
    EXPECT_EQ(whole.lines.size(), 5120u / 16);

    const struct {
        std::string page;
        std::string lastShown;
    } over[] = {
        {full + "y", "xxxxxxxxxxxxxxxx"},
        {std::string(5119, 'x') + sjis("あ"), "xxxxxxxxxxxxxxx"}, // its second byte is over
        {std::string(5118, 'x') + "<br>y", "xxxxxxxxxxxxxx"}, // so is the ">"
        {std::string(5100, 'x') + "<!-- " + std::string(100, '-') + " -->", "xxxxxxxxxxxx"},
    };
    for (const auto& row : over) {
        const PageLayout layout = orvane::layoutPage(row.page, 96);
        EXPECT_TRUE(layout.cut) << row.page.size();
        EXPECT_EQ(lastLines(layout, 4), joined({row.lastShown}) + joined(kCutAt96)) << row.page.size();
        expectSound(layout, 96, row.page);
    }
    // At 120 dots the 5120 x make 256 full lines of 20, and the message wraps at 20 columns
    // instead.
    EXPECT_EQ(lastLines(orvane::layoutPage(full + "y", 120), 3),
        "xxxxxxxxxxxxxxxxxxxx\n(5KBを超えたため以降\nは表示されません)\n");

    // A picture counts when its tag is read, once however often it shows.
    const auto withPicture = [](std::size_t bytes) {
        // Every src gets a 24×12 picture of the given byte size.
        return [bytes](std::string_view) { return std::optional(orvane::PictureFacts {24, 12, bytes}); };
    };
    const std::string page = "a<img src=big.gif>b"; // the tag ends at byte 18
    const struct {
        std::size_t bytes;
        bool cut;
        std::string screen;
    } pictures[] = {
        {5120 - 19, false, "aPPPPb\n"},
        {5120 - 18, true, "aPPPP\n" + joined(kCutAt96)},
        {5120 - 17, true, "a\n" + joined(kCutAt96)},
        {std::size_t(-1), true, "a\n" + joined(kCutAt96)},
    };
    for (const auto& row : pictures) {
        const PageLayout layout = orvane::layoutPage(page, 96, withPicture(row.bytes));
        EXPECT_EQ(layout.cut, row.cut) << row.bytes;
        EXPECT_EQ(screenArt(layout), row.screen) << row.bytes;
    }
    // 3000 bytes counted twice would pass 5120, but one src is counted once, while both
    // occurrences still appear in pictures.
    const PageLayout twice = orvane::layoutPage("<img src=s.gif><img src=s.gif>", 96, withPicture(3000));
    EXPECT_FALSE(twice.cut);
    EXPECT_EQ(twice.pictures.size(), 2u);
}

TEST(HandsetLayout, SurvivesHostilePages)
{
    // These pages are unclosed, badly nested, or have overflowing or negative sizes, very long
    // attributes, or stray brackets. Each must still lay out soundly at every width.
    std::vector<std::string> pages = {
        "",
        "<center><ul><li><a href=x><b><pre><select><option>text",
        "<textarea>never closed <b>bold</b>",
        "<a href=\"never closed>text",
        "<p align=center>ab\x82",
        "\x82\x20x\xFD\xFF\x80\xA0",
        "<hr width=99999999999999999999999999><hr width=\"-5%\"><hr width=0><input size=99999999999999999999>"
        "<ol>"
            + std::string(2000, 'x'),
        "<img src=\"" + std::string(4000, 'a') + "\" alt=\"" + std::string(1000, 'b') + "\">",
        "<input type=submit value=\"" + std::string(3000, 'c') + "\">",
        std::string(1000, '<') + std::string(1000, '>'),
    };
    std::string nested;
    for (int k = 0; k < 300; ++k)
        nested += k % 2 ? "<ul><li>" : "<blockquote><center>";
    pages.push_back(nested + "deep text");
    // A megabyte of each kind of thing: only the first 5 KB can show.
    std::string text;
    std::string tags;
    std::string lines;
    // 2^18 rounds of 4 bytes make a megabyte of text and of line breaks (the tag pages are
    // longer). The last three pages open a comment, a script or an attribute that never closes, so
    // that it swallows the rest.
    for (int k = 0; k < 1 << 18; ++k) {
        text += "\x93\xFA\x96\x7B";
        tags += "<b a=1>";
        lines += "<br>";
    }
    pages.insert(pages.end(), {text, tags, lines, "<!--" + text, "<script>" + text, "<a href=\"" + text});

    for (const std::string& page : pages) {
        // Widths of 12 and 0 dots leave room for one wide glyph or for nothing, and the layout
        // must still hold its invariants.
        for (const int width : {96, 120, 12, 0}) {
            const PageLayout layout = orvane::layoutPage(page, width, kPictures);
            expectSound(layout, width, page);
            // A page is cut exactly when it is longer than 5120 bytes.
            EXPECT_EQ(layout.cut, page.size() > 5120) << page.substr(0, 40);
        }
    }
    EXPECT_TRUE(orvane::layoutPage("", 96).lines.empty());
    EXPECT_EQ(orvane::layoutPage("", 96).heightDots(), 0);
    // However deep, a line keeps room for text.
    const std::string deep = screenArt(orvane::layoutPage(nested + "deep text", 96));
    // 300 levels of indent stop growing. At 96 dots, 10 columns of indent plus a 2-column bullet
    // leave 4 columns, so "deep" fits and "text" wraps under the bullet.
    EXPECT_EQ(deep.substr(deep.rfind('\n', deep.size() - 20) + 1), "..........・deep\n............text\n");
}

} // namespace
