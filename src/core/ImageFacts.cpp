/*
 * Tells an image's format, size in dots and GIF frame count from its leading bytes, chosen by the
 * file's signature. byteAt gives 0 past the end, so every read stays in bounds. A cut-off file
 * yields zeros or a short walk, never a failure.
 */
#include "core/ImageFacts.h"

#include <cstdint>

namespace orvane {

namespace {

unsigned byteAt(std::string_view s, std::size_t i)
{
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

unsigned le16(std::string_view s, std::size_t i)
{
    return byteAt(s, i) | byteAt(s, i + 1) << 8;
}

unsigned be16(std::string_view s, std::size_t i)
{
    return byteAt(s, i) << 8 | byteAt(s, i + 1);
}

// Image descriptors of a GIF, walking its blocks; stops at the trailer or
// where the data ends.
int gifFrames(std::string_view s)
{
    std::size_t i = 13;
    // After the 13-byte header and screen descriptor, bit 0x80 of byte 10 means a global colour
    // table of 3 x 2^(n+1) bytes, where n is the low three bits. Flags 0xF7 give 768 bytes, so
    // blocks start at 781.
    if (byteAt(s, 10) & 0x80)
        i += 3u * (1u << ((byteAt(s, 10) & 7) + 1));
    int frames = 0;
    // Steps over sub-blocks, each a length byte and that many bytes, and returns the position past
    // the zero terminator. On cut-off data it returns a position past the end, which ends the
    // walk.
    const auto skipSubBlocks = [&s](std::size_t at) {
        while (at < s.size() && byteAt(s, at) != 0)
            at += byteAt(s, at) + 1;
        return at + 1;
    };
    while (i < s.size()) {
        const unsigned block = byteAt(s, i);
        if (block == 0x2C) {
            ++frames;
            const unsigned flags = byteAt(s, i + 9);
            // An image descriptor is 10 bytes with its flags last; its own colour table is sized
            // the same way as the global one.
            i += 10;
            if (flags & 0x80)
                i += 3u * (1u << ((flags & 7) + 1));
            i = skipSubBlocks(i + 1); // past the LZW code size
        } else if (block == 0x21) {
            // An extension is an introducer and a label byte, then sub-blocks.
            i = skipSubBlocks(i + 2);
        } else {
            break; // the trailer, or bytes that are no block
        }
    }
    return frames;
}

void readJpegSize(std::string_view s, ImageFacts& facts)
{
    std::size_t i = 2;
    while (i + 9 < s.size() && byteAt(s, i) == 0xFF) {
        const unsigned marker = byteAt(s, i + 1);
        // The start-of-frame markers are C0-CF except C4, C8 and CC. Their segment holds the
        // precision, then the height and the width, each 16-bit big-endian.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            facts.height = int(be16(s, i + 5));
            facts.width = int(be16(s, i + 7));
            return;
        }
        // Any other segment is skipped by its length, which counts the two length bytes but not
        // the marker. A byte other than 0xFF, or fewer than ten bytes left, ends the search and
        // leaves the size at 0.
        i += 2 + be16(s, i + 2);
    }
}

} // namespace

ImageFacts readImageFacts(std::string_view s)
{
    ImageFacts facts;
    if (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a") {
        facts.format = ImageFacts::Gif;
        facts.width = int(le16(s, 6));
        facts.height = int(le16(s, 8));
        facts.frames = gifFrames(s);
    } else if (s.size() >= 3 && byteAt(s, 0) == 0xFF && byteAt(s, 1) == 0xD8) {
        facts.format = ImageFacts::Jpeg;
        readJpegSize(s, facts);
    } else if (s.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
        facts.format = ImageFacts::Png;
        // The low halves of IHDR's 32-bit width and height, which start at bytes 16 and 20.
        facts.width = int(be16(s, 18));
        facts.height = int(be16(s, 22));
    } else if (s.substr(0, 2) == "BM") {
        facts.format = ImageFacts::Bmp;
        // The low halves of the info header's 32-bit width and height, read little-endian.
        facts.width = int(le16(s, 18));
        facts.height = int(le16(s, 22));
    }
    return facts;
}

std::string_view formatName(ImageFacts::Format format)
{
    switch (format) {
    case ImageFacts::Gif:
        return "GIF";
    case ImageFacts::Jpeg:
        return "JPEG";
    case ImageFacts::Png:
        return "PNG";
    case ImageFacts::Bmp:
        return "BMP";
    default:
        return "no known image format";
    }
}

} // namespace orvane
