#include "platform/ScreenPlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace orvane::screenplace {

QPoint reachable(QPoint wanted, QSize size)
{
    const QRect window(wanted, size);
    QRect best;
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
    if (best.isNull())
        return wanted;
    const int x = std::clamp(wanted.x(), best.left(), std::max(best.left(), best.right() + 1 - size.width()));
    const int y = std::clamp(wanted.y(), best.top(), std::max(best.top(), best.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace orvane::screenplace
