#pragma once
// Draws what a 501i's screen showed of a page: its layout in dots, two
// tones, dark dots on the pale screen, the selected link inverted, and a
// mark at the side for where the screen is on the page. One dot is one
// pixel here; the screen widget enlarges it.

#include "core/HandsetLayout.h"

#include <QImage>
#include <QList>

#include <functional>

class DotPainter {
public:
    static constexpr QRgb kPale = 0xFFC4CEAE;
    static constexpr QRgb kDark = 0xFF1C2418;
    // Dots to the right of the screen for the mark of where one is.
    static constexpr int kMarkWidth = 3;

    // A character's or emoji's dots by Shift-JIS code: an image whose
    // pixels of index 1 (Format_Mono) are dark; null draws nothing.
    using Glyphs = std::function<QImage(const orvane::LayoutItem& item)>;

    struct Screen {
        int widthDots = 96;
        int heightDots = 72;
        int top = 0; // dots of the page above the screen
        int selectedLink = -1;
    };

    // pictures: by index in the layout, already two tones (Format_Mono,
    // index 1 dark); a null one is left blank.
    static QImage paint(
        const orvane::PageLayout& layout, const Screen& screen, const Glyphs& glyphs, const QList<QImage>& pictures);
};
