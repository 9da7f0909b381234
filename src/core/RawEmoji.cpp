/*
 * Copies text into out, walking it one Shift-JIS character at a time. Each double-byte character
 * led by 0xF8 or 0xF9 whose code isEmojiPictureCode accepts is replaced by a picture reference
 * named by that code in decimal. Unchanged runs are appended whole, from copiedUpTo, at each
 * replacement and at the end.
 */
#include "core/RawEmoji.h"

#include "core/EmojiCodes.h"
#include "core/PictureReference.h"
#include "core/ShiftJis.h"

#include <charconv>

namespace orvane::converter {

void appendReplacingRawEmoji(std::string& out, std::string_view text)
{
    std::size_t copiedUpTo = 0; // bytes before this are already in out
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = sjis::charLength(text, at);
        // Stepping by whole characters keeps a trail byte from being read as a lead.
        if (length == 2 && (lead == 0xF8 || lead == 0xF9)) {
            const unsigned code = lead * 256u + static_cast<unsigned char>(text[at + 1]);
            if (isEmojiPictureCode(code)) {
                out.append(text.substr(copiedUpTo, at - copiedUpTo));
                // Every code in the range has five digits.
                char name[5];
                // Lead 0xF8 with trail 0x9F gives 248 * 256 + 159 = 63647, written as "63647".
                std::to_chars(name, name + sizeof name, code);
                appendPicture(out, {name, sizeof name});
                at += 2;
                copiedUpTo = at;
                continue;
            }
        }
        at += length;
    }
    out.append(text.substr(copiedUpTo));
}

} // namespace orvane::converter
