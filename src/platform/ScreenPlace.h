#pragma once
// Where a window may go: a remembered place is kept only if the window can
// be reached there, on some screen of the desktop as it is now.

#include <QPoint>
#include <QSize>

class QWidget;

namespace orvane::screenplace {

// The place itself when the window, at that size, lies on a screen;
// otherwise the nearest place within the screen nearest to it.
QPoint reachable(QPoint wanted, QSize size);

// Every window of the program is placed through this: the window goes to
// `wanted`, or as near to it as keeps the whole window, its frame
// included, on a screen.
void place(QWidget* window, QPoint wanted);

// A place beside `anchor`'s frame for `window`: on its right, or on its
// left where the right has no room, top edges level.
QPoint beside(const QWidget* anchor, const QWidget* window);

} // namespace orvane::screenplace
