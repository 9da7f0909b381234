/*
 * Keeps windows on the screens that exist now. reachable keeps a position if some screen's
 * available area holds the whole rectangle; otherwise it clamps the position into the screen whose
 * centre is nearest. place and beside measure the window with its frame, guessing the frame before
 * the window is first shown. beside tries the anchor's right side first, then its left.
 */
#include "platform/ScreenPlace.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace orvane::screenplace {

QPoint reachable(QPoint wanted, QSize size)
{
    const QRect window(wanted, size);
    QRect best;
    // Squared distances are computed in 64 bits, so large coordinates cannot overflow.
    qint64 nearest = LLONG_MAX;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.contains(window))
            return wanted;
        const qint64 dx = qint64(area.center().x()) - window.center().x();
        const qint64 dy = qint64(area.center().y()) - window.center().y();
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = area;
        }
    }
    // With no screens at all, the wanted place is returned unchanged.
    if (best.isNull())
        return wanted;
    // QRect::right() is left()+width()-1, hence the +1. Example: for an area spanning 0..1919, an
    // 800-wide window wanted at x 1500 goes to 1120. A window wider than the screen gets the
    // area's left edge, through max.
    const int x = std::clamp(wanted.x(), best.left(), std::max(best.left(), best.right() + 1 - size.width()));
    const int y = std::clamp(wanted.y(), best.top(), std::max(best.top(), best.bottom() + 1 - size.height()));
    return {x, y};
}

namespace {

// The window with the frame the window manager puts round it; before the
// window is first shown it has none yet, and room is kept for a usual one.
QSize framedSize(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size();
    // A frame equal to the bare size means the window manager has not framed the window yet.
    if (window->isVisible() && frame != window->size())
        return frame;
    // The guessed frame adds 16 px to the width and 48 px to the height.
    return window->size() + QSize(16, 48);
}

} // namespace

void place(QWidget* window, QPoint wanted)
{
    window->move(reachable(wanted, framedSize(window)));
}

QPoint beside(const QWidget* anchor, const QWidget* window)
{
    constexpr int kGap = 8;
    QRect frame = anchor->frameGeometry();
    if (!anchor->isVisible())
        frame = frame.marginsAdded(QMargins(8, 40, 8, 8)); // the frame it will have
    const QSize size = framedSize(window);
    const QPoint right(frame.right() + 1 + kGap, frame.top());
    // The right side is taken only when it fits unchanged, and the left likewise. If neither fits,
    // the unclamped right-hand place is returned.
    if (reachable(right, size) == right)
        return right;
    const QPoint left(frame.left() - kGap - size.width(), frame.top());
    return reachable(left, size) == left ? left : right;
}

} // namespace orvane::screenplace
