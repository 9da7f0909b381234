#pragma once
// A real X display for the end-to-end tests: Xvfb on a display number of its
// own choosing, with a window manager, so windows are framed, placed and
// activated as on a desktop. Sets DISPLAY for this process and its children.

#include <QProcess>
#include <QString>

namespace orvane::test {

class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty when the display is up; otherwise why not.
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

private:
    bool startServer();
    bool startWindowManager();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QString m_error;
};

} // namespace orvane::test
