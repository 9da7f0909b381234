#include "platform/WindowUp.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace orvane {

namespace {

// Long enough for any window manager to map a window; short enough that
// a window started minimised still opens its page.
constexpr int kLongestWaitMs = 3000;

} // namespace

void WindowUp::then(QWidget* window, std::function<void()> then)
{
    new WindowUp(window, std::move(then));
}

WindowUp::WindowUp(QWidget* window, std::function<void()> then)
    : QObject(window)
    , m_window(window)
    , m_then(std::move(then))
{
    QWindow* handle = window->windowHandle();
    if (handle && handle->isExposed()) {
        QTimer::singleShot(0, this, &WindowUp::run);
        return;
    }
    if (handle)
        handle->installEventFilter(this);
    QTimer::singleShot(kLongestWaitMs, this, &WindowUp::run);
}

bool WindowUp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        // After this exposure is drawn.
        QTimer::singleShot(0, this, &WindowUp::run);
    }
    return false;
}

void WindowUp::run()
{
    if (!m_then)
        return; // already run
    const std::function<void()> then = std::exchange(m_then, {});
    deleteLater();
    if (m_window)
        then();
}

} // namespace orvane
