#pragma once
// Reading a screenshot the way a person glances at it: where the lines of
// dark text are, whether a colour is there, whether a part has changed.

#include <QImage>
#include <QList>
#include <QRect>

#include <utility>

namespace orvane::test::ScreenPicture {

inline bool isDark(QRgb pixel)
{
    return qGray(pixel) < 96;
}

// Runs of rows holding at least minDark dark pixels: the lines of text
// (or of anything drawn dark), top to bottom, as [first, last] rows.
inline QList<std::pair<int, int>> darkBands(const QImage& picture, int minDark = 12)
{
    QList<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        int dark = 0;
        if (y < picture.height()) {
            for (int x = 0; x < picture.width(); ++x)
                dark += isDark(picture.pixel(x, y)) ? 1 : 0;
        }
        const bool inBand = dark >= minDark;
        if (inBand && start < 0)
            start = y;
        if (!inBand && start >= 0) {
            bands.append({start, y - 1});
            start = -1;
        }
    }
    return bands;
}

// Pixels within `tolerance` of a colour on each channel.
inline int countNear(const QImage& picture, QColor colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// Pixels that differ between two pictures of the same place.
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace orvane::test::ScreenPicture
