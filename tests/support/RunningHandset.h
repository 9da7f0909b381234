#pragma once
// The real orvane program on the test display, as a user meets it: started
// as its own process in a scratch folder with a scratch settings store, its
// window found through the X server, its controls found where the
// layout puts them, and its screen read back as pixels from the server.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace orvane::test {

class RunningHandset {
public:
    struct Options {
        QStringList args; // after the program name
        QString pathFirst; // a folder put in front of PATH
        QString bookmarkFile; // bytes for bookmark.dat, if any
        bool bookmarkListOpen = false; // as if the list was open at the last exit
        QString settings; // more lines of the [orvane] settings section
        QString folder; // the working folder, if not a scratch one
        bool asSudoStartsIt = false; // nothing said about the engine's sandbox
        QString dataHome; // XDG_DATA_HOME, where --data-folder works, if not the user's
    };

    explicit RunningHandset(const Options& options);
    RunningHandset()
        : RunningHandset(Options {})
    {
    }
    ~RunningHandset();
    RunningHandset(const RunningHandset&) = delete;
    RunningHandset& operator=(const RunningHandset&) = delete;

    // Empty when the window is up; otherwise why not.
    // The program the suite runs: ORVANE_E2E_EXE, else the one built.
    static QString program();

    QString error() const { return m_error; }
    QString folder() const { return m_folder; }
    QString filePath(const QString& name) const { return QDir(m_folder).filePath(name); }
    QString log() const;
    // The main window's title, as the window manager shows it.
    QString title() const;
    qint64 pid() const { return m_process.processId(); }

    // Controls of the P501i layout, where the layout puts them.
    enum Control {
        CmdBack,
        CmdReload,
        CmdStop,
        CmbUrl,
        CmdUrl,
        CmdList,
        CmbUrlArrow,
        CmdUp,
        CmdLeft,
        Cmdi,
        CmdRight,
        CmdDown,
        RadScroll,
        RadLink,
        Cmd1,
        Cmd2,
        Cmd3,
        Cmd4,
        Cmd5,
        Cmd6,
        Cmd7,
        Cmd8,
        Cmd9,
        CmdL,
        Cmd0,
        CmdR,
        WebBrowser,
    };
    QRect rect(Control control) const;
    QPoint center(Control control) const { return rect(control).center(); }

    void activate();
    void click(Control control);

    // Pixels of a part of the screen as the server shows them.
    static QImage grab(const QRect& area);
    QImage grab(Control control) const { return grab(rect(control)); }
    QImage window() const { return grab(m_frame); }
    QRect frame() const { return m_frame; }
    // The main window's X id, for the properties the server holds for it.
    QString windowId() const { return m_windowId; }

    // Keeps the event loop turning until the condition holds or the time
    // is up; false then.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

    // Another top-level window of this program, mapped, titled so; its
    // place on screen, or an empty rect.
    QRect findWindow(const QString& title, int timeoutMs = 10000) const;
    // Every mapped window of this program.
    QList<QRect> windows() const;
    // The same, as the window manager stacks them: the top one last.
    QList<QRect> windowsBottomToTop() const;
    // Asks the window manager to minimise the window at this place.
    void minimise(const QRect& window) const;

    // Kept for a person to look at: <shots folder>/<name>.png.
    static QString savePicture(const QImage& picture, const QString& name);

private:
    bool waitForWindow();

    QTemporaryDir m_dir;
    QString m_folder;
    QProcess m_process;
    QString m_windowId;
    QRect m_frame; // the main window's client area, menu bar included
    QString m_error;
};

} // namespace orvane::test
