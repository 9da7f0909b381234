#pragma once
// Which of the converter's rules a text triggers, found in one sweep over
// its characters. The fragment rules and the page sweep both read a text
// through this, so that they read it alike.

#include <cstddef>
#include <string_view>

namespace orvane::converter {

struct RuleTriggers {
    static constexpr std::size_t kNone = std::string_view::npos;

    bool body = false; // "<BODY", any case
    bool href = false; // "HREF", any case, at a character start
    bool imgSrc = false; // "IMG SRC", any case, at a character start
    bool form = false; // "<FORM", any case
    bool meta = false; // "<META", any case
    bool numericReference = false; // "&#"
    bool rawEmoji = false; // a double-byte character in the emoji range
    std::size_t accessKeyAt = kNone; // where the first "ACCESSKEY" starts

    bool tagRuleTriggered() const { return body || href || imgSrc || form || meta || accessKeyAt != kNone; }
    bool anyTriggered() const { return tagRuleTriggered() || numericReference || rawEmoji; }
};

// The triggers of a whole text, its '>' bytes included.
RuleTriggers findTriggers(std::string_view text);

// The triggers of the fragment of `page` that starts at `from`, a character
// start: reads up to the next '>' and returns its position, or the page
// size when no '>' follows. accessKeyAt counts from `from`.
std::size_t findFragmentTriggers(std::string_view page, std::size_t from, RuleTriggers& found);

} // namespace orvane::converter
