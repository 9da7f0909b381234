#include "platform/WindowUp.h"

#include <QWidget>
#include <QWindow>

#include <utility>

namespace orvane {

namespace {

// Long enough for any window manager to map a window; short enough that
// a window started minimised still opens its page.
constexpr int kLongestWaitMs = 3000;
constexpr int kLookEveryMs = 20;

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
    // Looked at rather than told: the toolkit may make the window's surface
    // anew as the web view first shows, and the first one is never exposed.
    connect(&m_looking, &QTimer::timeout, this, &WindowUp::look);
    m_since.start();
    m_looking.start(kLookEveryMs);
}

void WindowUp::look()
{
    const QWindow* handle = m_window->windowHandle();
    if (!(handle && handle->isExposed()) && m_since.elapsed() < kLongestWaitMs)
        return;
    m_looking.stop();
    deleteLater();
    std::exchange(m_then, {})();
}

} // namespace orvane
