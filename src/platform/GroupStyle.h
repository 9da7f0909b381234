#pragma once
// The handset windows' colours: a light grey window with its groups of
// controls in the desktop's control colour.

class QWidget;

namespace orvane {

// The window's own light grey behind its groups.
void styleAsHandsetWindow(QWidget* window);

// A group keeps the desktop's control colour, not the window's grey.
void styleAsGroup(QWidget* group);

} // namespace orvane
