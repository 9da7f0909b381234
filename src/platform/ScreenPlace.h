#pragma once
// Where a window may go: a remembered place is kept only if the window can
// be reached there, on some screen of the desktop as it is now.

#include <QPoint>
#include <QSize>

namespace orvane::screenplace {

// The place itself when the window, at that size, lies on a screen;
// otherwise the nearest place within the screen nearest to it.
QPoint reachable(QPoint wanted, QSize size);

} // namespace orvane::screenplace
