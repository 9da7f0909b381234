#pragma once
// The raw-emoji rule: every double-byte character whose code lies in the
// emoji range becomes a picture reference named by the code in decimal.

#include <string>
#include <string_view>

namespace orvane::converter {

inline constexpr unsigned kFirstEmojiCode = 0xF840;
inline constexpr unsigned kLastEmojiCode = 0xF9B0;

// Appends `text` with every raw emoji replaced.
void appendReplacingRawEmoji(std::string& out, std::string_view text);

} // namespace orvane::converter
