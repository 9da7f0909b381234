#pragma once
// The windows' geometry is written in twips; at 96 dots per inch 15 make a pixel.

#include <QRect>
#include <QWidget>

namespace twips {

constexpr int kPerPixel = 15;

constexpr int toPixels(double twips)
{
    return int(twips / kPerPixel + (twips >= 0 ? 0.5 : -0.5));
}
constexpr double fromPixels(int pixels)
{
    return double(pixels) * kPerPixel;
}

inline void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace twips
