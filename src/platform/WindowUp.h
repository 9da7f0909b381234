#pragma once
// Runs something once a window is up: mapped by the window manager and
// drawn. A dialog shown sooner may be stacked before its parent is known
// to the window manager, and end up behind it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace orvane {

class WindowUp : public QObject {
public:
    // Calls `then` from the event loop once `window` (shown) is on the
    // screen, or after a few seconds should it never be (started
    // minimised, say); never after the window has gone.
    static void then(QWidget* window, std::function<void()> then);

private:
    WindowUp(QWidget* window, std::function<void()> then);
    void look();

    QWidget* m_window; // the parent
    std::function<void()> m_then;
    QTimer m_looking;
    QElapsedTimer m_since;
};

} // namespace orvane
