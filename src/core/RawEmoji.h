#pragma once
// The raw-emoji rule: every double-byte character whose code lies in the
// emoji range (isEmojiPictureCode) becomes a picture reference named by the
// code in decimal.

#include <string>
#include <string_view>

namespace orvane::converter {

// Appends `text` with every raw emoji replaced.
void appendReplacingRawEmoji(std::string& out, std::string_view text);

} // namespace orvane::converter
