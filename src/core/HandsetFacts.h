#pragma once
// What a 501i handset accepted, as data: the elements and attributes of each
// i-mode HTML version, the page and image limits, the screens and the emoji
// set. Every page check reads its facts from here and nowhere else.

#include <span>
#include <string_view>

namespace orvane::facts {

// The i-mode HTML version that brought an element or attribute; kNever for
// what no i-mode version of the time had; kUnknown for what is not listed.
enum Version : int { kUnknown = -1, kNever = 0, kHtml1 = 1, kHtml2 = 2, kHtml3 = 3 };

// One row per element (attribute empty) and per attribute of an element.
struct TagFact {
    std::string_view element; // lower case
    std::string_view attribute; // lower case; empty for the element itself
    Version version;
    std::string_view what; // for kNever: what kind of thing it is
};

// The version of an element, or of one of its attributes (names in any
// case). An attribute of a known element that is not listed is kUnknown.
Version versionOf(std::string_view element, std::string_view attribute = {});
// For kNever rows: "a table", "a frame", "a script", "a style sheet", ...
std::string_view kindOf(std::string_view element, std::string_view attribute = {});
// For kNever rows, one word for that kind: "table", "frame", "imagemap",
// "script", "style", "background"; empty for other rows.
std::string_view groupOf(std::string_view element, std::string_view attribute = {});
// Every row, for tests that go through them all.
std::span<const TagFact> tagFacts();

// The values i-mode HTML 1.0 allows an attribute, separated by spaces
// ("top middle bottom"); empty when the facts list none for it.
std::string_view valuesOf(std::string_view element, std::string_view attribute);
// Whether the value (any case) is one of those; true when none are listed.
bool allowsValue(std::string_view element, std::string_view attribute, std::string_view value);

// The named character references a 501i knows ("amp", ...), by exact name.
bool knowsEntity(std::string_view name);
inline constexpr std::string_view kEntitiesKnown = "&amp; &lt; &gt; &quot;";

// Whether a Shift-JIS code is an emoji of the 501i's basic set: the range
// F89F-F9B0 has gaps that hold no emoji.
bool isBasicEmoji(unsigned code);
// The Shift-JIS code of an emoji written as the later Unicode private-use
// code point (U+E63E-U+E757, basic and later emoji); 0 for any other.
unsigned emojiOfUnicode(unsigned codePoint);
inline constexpr unsigned kEmojiUnicodeFirst = 0xE63E;
inline constexpr unsigned kEmojiUnicodeLast = 0xE757;

// Characters some makers added to Shift-JIS outside JIS X 0208, which
// authors of the time were told to avoid.
enum class VendorSet { None, NecRow13, Ibm };
VendorSet vendorSetOf(unsigned code);

struct ScreenFact {
    char letter; // as the command line takes it: D, P, N
    std::string_view name; // "D501i/F501i"
    int widthDots; // screen width: characters per line, 12 dots each
    int heightDots; // screen height: lines of 12 dots
    bool animatesGif; // otherwise only the first frame shows
};

inline constexpr int kDotsPerCharacter = 12;

inline constexpr ScreenFact kScreens[] = {
    {'D', "D501i/F501i", 8 * kDotsPerCharacter, 6 * kDotsPerCharacter, false},
    {'P', "P501i", 8 * kDotsPerCharacter, 9 * kDotsPerCharacter, true},
    {'N', "N501i", 10 * kDotsPerCharacter, 10 * kDotsPerCharacter, false},
};

// The screen for a letter (either case), or nullptr.
const ScreenFact* screenFor(char letter);

// Page and images together, in bytes.
inline constexpr int kPageLimit = 5 * 1024;
// Above this some models of the time already had trouble.
inline constexpr int kPageTroubleSize = 2 * 1024;
// The largest image sure to fit.
inline constexpr int kImageWidth = 94;
inline constexpr int kImageHeight = 72;

} // namespace orvane::facts
