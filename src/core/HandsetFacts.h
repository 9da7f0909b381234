#pragma once
// What a 501i handset accepted, as data: the elements and attributes of each
// i-mode HTML version, the page and image limits, the screens and the emoji
// set. Every page check reads its facts from here and nowhere else.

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
