#pragma once
// What a 501i's own screen showed of a page, in dots: the page's Shift-JIS
// bytes read as i-mode HTML 1.0 (what that lacks is ignored and its text
// shown), set in lines of 12-dot characters across the model's width.
// Pure: no font, no pictures; sizes of pictures come from the caller.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One thing drawn on a line, at a place in dots from the screen's left.
struct LayoutItem {
    enum class Kind {
        Glyph, // a character: code is its Shift-JIS code (one byte, or lead << 8 | trail); 6 or 12 dots wide
               // (a byte that starts no character is a one-byte glyph of its own)
        Emoji, // a basic-set emoji (F89F to F9B0): code is its Shift-JIS code; 12 dots wide
        Blank, // an emoji code outside the basic set: an empty 12-dot cell (code: that code)
        Picture, // an <img> shown: picture is its index in PageLayout::pictures; cut at the screen's right edge
        Rule, // <hr>: a line across width dots
        Field, // a text or password input, or a textarea: an empty box width dots wide (text: its value,
               // a password's as one '*' a character)
        Button, // submit or reset: text is its caption (Shift-JIS), in a box
        Radio, // a radio mark, 12 dots; on: checked
        Check, // a check box, 12 dots; on: checked
        Select, // a select shown as its current option: text is the option's text, in a box
    };
    Kind kind = Kind::Glyph;
    int x = 0;
    int width = 0;
    unsigned code = 0;
    int picture = -1;
    bool on = false;
    std::string text;
    int link = -1; // index in PageLayout::links, or -1
};

struct LayoutLine {
    int top = 0; // dots from the page's top
    int height = 12; // 12, or a taller picture's height
    std::vector<LayoutItem> items;
};

// Only an anchor that shows something makes a link, so firstLine and
// lastLine always name lines of the layout.
struct LayoutLink {
    std::string href; // as written (Shift-JIS), entities undone
    char accessKey = 0; // '0'..'9', '*', '#', or 0
    int firstLine = 0; // the lines its items are on
    int lastLine = 0;
};

struct LayoutPicture {
    std::string src; // as written
    int width = 0; // dots as shown: at most the screen's width
    int height = 0;
};

// What the caller knows of a picture: its size in dots and in bytes, or
// nullopt when it is no GIF or cannot be had (then its alt text shows).
struct PictureFacts {
    int width = 0;
    int height = 0;
    std::size_t bytes = 0; // counted once for each src, where it is first asked for
};
using PictureLookup = std::function<std::optional<PictureFacts>(std::string_view src)>;

struct PageLayout {
    std::vector<LayoutLine> lines;
    std::vector<LayoutLink> links;
    std::vector<LayoutPicture> pictures;
    // Over the 5 KB the handset held (page and pictures together): what
    // came after the limit is not shown, and the last line says so.
    bool cut = false;
    int heightDots() const { return lines.empty() ? 0 : lines.back().top + lines.back().height; }
};

// widthDots: the model's screen width (96 or 120).
PageLayout layoutPage(std::string_view page, int widthDots, const PictureLookup& pictures = {});

} // namespace orvane
