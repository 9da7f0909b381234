/*
 * Sets palette Window colours: a fixed light grey for a handset window, and the application's
 * Button colour for a group that paints its own background.
 */
#include "platform/GroupStyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace orvane {

void styleAsHandsetWindow(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    window->setPalette(palette);
}

void styleAsGroup(QWidget* group)
{
    // Without auto-fill the group would not paint its own Window colour, and the window's grey
    // would show through.
    group->setAutoFillBackground(true);
    QPalette palette = group->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    group->setPalette(palette);
}

} // namespace orvane
