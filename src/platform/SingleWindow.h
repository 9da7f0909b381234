#pragma once
// One window of a kind open at a time. The open one is found through
// instance(); it is forgotten as soon as it closes, before its deferred
// delete has run, so that the next open makes (and places) a new one.
//
//   class FrmAbout : public QWidget, public SingleWindow<FrmAbout> { ... };

#include <QPointer>

template <class Window> class SingleWindow {
public:
    // The open window, or nullptr.
    static Window* instance() { return s_open; }

protected:
    // The window just made becomes the open one.
    static Window* adopt(Window* window)
    {
        s_open = window;
        return window;
    }
    // Shows the window in front of the others, with the keyboard's focus.
    static Window* bringForward(Window* window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    // From the window's closeEvent and destructor: it is no longer the open one.
    static void forget(const Window* window)
    {
        if (s_open == window)
            s_open = nullptr;
    }

private:
    static inline QPointer<Window> s_open;
};
