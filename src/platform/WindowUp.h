#pragma once
// Runs something once a window is up: mapped by the window manager and
// drawn. A dialog shown sooner may be stacked before its parent is known
// to the window manager, and end up behind it.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace orvane {

class WindowUp : public QObject {
public:
    // Calls `then` from the event loop once `window` (shown) is on the
    // screen, or after a few seconds should it never be (started
    // minimised, say); never after the window has gone.
    static void then(QWidget* window, std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowUp(QWidget* window, std::function<void()> then);
    void run();

    QPointer<QWidget> m_window;
    std::function<void()> m_then;
};

} // namespace orvane
