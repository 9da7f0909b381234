#pragma once
// GIFs written byte by byte for the tests, hostile ones among them: a
// logical screen of any size, any number of frames of a dot or two each (a
// few bytes a frame), so that a 5000 x 5000 animation of 300 frames is a
// file of 6.9 KB, as the one that attacked the dot screen was.

#include <QByteArray>
#include <QRect>

namespace orvane::test {

struct MadeGif {
    int screenWidth = 1; // the logical screen
    int screenHeight = 1;
    int frames = 1;
    // Each frame's place and size on the screen; its data draws its first
    // dot only (the decoder leaves the rest of the canvas as it was).
    QRect frame {0, 0, 1, 1};
    // A graphic control extension before each frame: 100 ms, frames black
    // and white by turns. Without it a frame costs 15 bytes instead of 23.
    bool delays = true;

    QByteArray bytes() const
    {
        const auto word = [](int value) {
            QByteArray two(2, '\0');
            two[0] = char(value & 0xFF);
            two[1] = char((value >> 8) & 0xFF);
            return two;
        };
        QByteArray gif = "GIF89a";
        gif += word(screenWidth) + word(screenHeight);
        gif += QByteArray::fromHex("800000"); // a global colour table of two colours
        gif += QByteArray::fromHex("000000ffffff"); // black, white
        for (int k = 0; k < frames; ++k) {
            if (delays)
                gif += QByteArray::fromHex("21f904000a000000");
            gif += '\x2c' + word(frame.x()) + word(frame.y()) + word(frame.width()) + word(frame.height()) + '\0';
            // LZW of 2-bit codes: clear, the colour, end.
            gif += QByteArray::fromHex(k % 2 ? "02024c0100" : "0202440100");
        }
        gif += '\x3b';
        return gif;
    }
};

} // namespace orvane::test
