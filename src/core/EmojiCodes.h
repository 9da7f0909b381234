#pragma once
// The handset's pictograms (emoji) as Shift-JIS codes: which codes are emoji
// at all, which a 501i draws, and which the converter turns into pictures.

namespace orvane {

// The area of the code page that holds pictograms at all.
inline constexpr int kEmojiAreaFirst = 0xF840;
inline constexpr int kEmojiAreaLast = 0xF9FC;
// The 501i's basic set; codes past kEmojiBasicLast came with later models.
inline constexpr int kEmojiBasicFirst = 0xF89F;
inline constexpr int kEmojiBasicLast = 0xF9B0;
// The codes the converter turns into pictures (gif/<code>.gif): the area up
// to the end of the basic set.
inline constexpr int kEmojiCodeFirst = kEmojiAreaFirst;
inline constexpr int kEmojiCodeLast = kEmojiBasicLast;

constexpr bool isEmojiAreaCode(long long code)
{
    return code >= kEmojiAreaFirst && code <= kEmojiAreaLast;
}

constexpr bool isBasicEmojiCode(long long code)
{
    return code >= kEmojiBasicFirst && code <= kEmojiBasicLast;
}

constexpr bool isEmojiPictureCode(long long code)
{
    return code >= kEmojiCodeFirst && code <= kEmojiCodeLast;
}

} // namespace orvane
