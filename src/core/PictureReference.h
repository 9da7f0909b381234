#pragma once
// The picture reference that both emoji rules write in place of an emoji:
// <img src='gif/NAME.gif'>, NAME being five characters.

#include <cstring>
#include <string>
#include <string_view>

namespace orvane::converter {

inline constexpr std::string_view kPictureOpen = "<img src='gif/";
inline constexpr std::string_view kPictureClose = ".gif'>";

// Appends the picture reference for a five-byte name, in one piece.
inline void appendPicture(std::string& out, std::string_view fiveByteName)
{
    char picture[kPictureOpen.size() + 5 + kPictureClose.size()];
    std::memcpy(picture, kPictureOpen.data(), kPictureOpen.size());
    std::memcpy(picture + kPictureOpen.size(), fiveByteName.data(), 5);
    std::memcpy(picture + kPictureOpen.size() + 5, kPictureClose.data(), kPictureClose.size());
    out.append(picture, sizeof picture);
}

} // namespace orvane::converter
