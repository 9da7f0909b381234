#pragma once
// What an image file is, read from its first bytes: the format, the size in
// dots and, for a GIF, how many frames it holds.

#include <string_view>

namespace orvane {

struct ImageFacts {
    enum Format { Unknown, Gif, Jpeg, Png, Bmp };
    Format format = Unknown;
    int width = 0;
    int height = 0;
    int frames = 0; // GIF only
};

ImageFacts readImageFacts(std::string_view bytes);

// "GIF", "JPEG", ... for messages.
std::string_view formatName(ImageFacts::Format format);

} // namespace orvane
