/*
 * Starts the program under test as a child process with its own scratch settings folder and
 * working folder, finds its main window through xdotool and xwininfo, and turns the fixed layout
 * of its controls into screen rectangles so tests can click them and grab their pixels. The
 * constructor works in a fixed order: files written, environment built, process started, main
 * window awaited, window activated. error() stays empty only if every step worked. m_frame, set by
 * waitForWindow and refreshed by activate, is the anchor every control rectangle is measured from,
 * so it must be current before rect, click or grab are used. Every window lookup filters by the
 * child's pid.
 */
#include "RunningHandset.h"

#include <QSet>

#include "XInput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <unistd.h>

#ifndef ORVANE_EXE
#error "ORVANE_EXE must name the built program"
#endif

namespace orvane::test {

namespace {

// The P501i layout (a first run), in twips from the top left of the area
// below the menu bar; 15 twips make a pixel.
constexpr int kClientHeightTwips = 9465 - 690;
// Toolbar controls are given relative to this corner and keypad controls relative to the keypad's
// corner on the next line; laidOut adds the corner to each.
constexpr int kToolbarLeft = 120, kToolbarTop = 120;
constexpr int kKeypadLeft = 120, kKeypadTop = 4920;

// A control's rectangle in twips, measured from the top left of the client area below the menu
// bar.
struct Place {
    int left, top, width, height;
};

// Maps a control to its twip rectangle. Toolbar and keypad entries go through the two lambdas,
// which add their panel's corner, while CmdList and WebBrowser are given directly from the client
// origin. For example CmdUp is key(1320, 240), which becomes {1440, 5160, 975, 375}. A value
// outside the enum falls through to an empty Place.
Place laidOut(RunningHandset::Control control)
{
    using C = RunningHandset;
    const auto tool = [](int l, int t, int w, int h) { return Place {kToolbarLeft + l, kToolbarTop + t, w, h}; };
    // Most keypad keys share one size, 975 by 375 twips, so only the two radio buttons pass their
    // own.
    const auto key = [](int l, int t, int w = 975, int h = 375) {
        return Place {kKeypadLeft + l, kKeypadTop + t, w, h};
    };
    switch (control) {
    case C::CmdBack:
        return tool(120, 120, 495, 375);
    case C::CmdReload:
        return tool(720, 120, 855, 375);
    case C::CmdStop:
        return tool(1680, 120, 615, 375);
    case C::CmbUrl:
        return tool(120, 600, 2655, 300);
    case C::CmbUrlArrow:
        // The arrow is the right-most 240 twips of the combo box: the combo's left plus its width,
        // minus the arrow's width.
        return tool(120 + 2655 - 240, 600, 240, 300);
    case C::CmdUrl:
        return tool(2880, 615, 630, 285);
    case C::CmdList:
        return {2520, 240, 1095, 375};
    case C::CmdUp:
        return key(1320, 240);
    case C::CmdLeft:
        return key(240, 720);
    case C::Cmdi:
        return key(1320, 720);
    case C::CmdRight:
        return key(2400, 720);
    case C::CmdDown:
        return key(1320, 1200);
    case C::RadScroll:
        return key(2520, 1200, 855, 255);
    case C::RadLink:
        return key(2520, 1440, 855, 255);
    case C::Cmd1:
        return key(240, 1800);
    case C::Cmd2:
        return key(1320, 1800);
    case C::Cmd3:
        return key(2400, 1800);
    case C::Cmd4:
        return key(240, 2280);
    case C::Cmd5:
        return key(1320, 2280);
    case C::Cmd6:
        return key(2400, 2280);
    case C::Cmd7:
        return key(240, 2760);
    case C::Cmd8:
        return key(1320, 2760);
    case C::Cmd9:
        return key(2400, 2760);
    case C::CmdL:
        return key(240, 3240);
    case C::Cmd0:
        return key(1320, 3240);
    case C::CmdR:
        return key(2400, 3240);
    case C::WebBrowser:
        return {120 + 120, 1200 + 120, 3375, 3375};
    }
    return {};
}

// Rounds to the nearest pixel at 15 twips per pixel by adding 7 before the integer division: 120
// gives 127 / 15 = 8, and the client height of 8775 gives exactly 585.
int toPixels(int twips)
{
    return (twips + 7) / 15;
}

// Where a window is on screen, from the X server. (xdotool's own answer
// counts the window manager's title bar twice.)
QRect geometryOf(const QByteArray& windowId)
{
    if (windowId.isEmpty())
        return {}; // xwininfo would wait for a click on some window
    QProcess process;
    process.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromLatin1(windowId)});
    // A timeout or a failing xwininfo, for instance for a window that has gone, gives an empty
    // rect, which callers treat as not found.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    QHash<QByteArray, int> values;
    // xwininfo prints "Name: value" lines. Each one is keyed by the text before its first colon,
    // with the value parsed as an integer, so non-numeric values become 0. Only the four keys
    // below are read, and any that is missing counts as 0.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
    }
    return QRect(values.value("Absolute upper-left X"), values.value("Absolute upper-left Y"), values.value("Width"),
        values.value("Height"));
}

} // namespace

// On any failure it sets m_error and returns early, leaving the later steps undone; the destructor
// still stops a process that did start.
RunningHandset::RunningHandset(const Options& options)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no scratch folder");
        return;
    }
    // The scratch folder is the working folder unless the options name one. bookmark.dat below
    // goes into whichever folder is chosen, while the settings always stay in the scratch folder.
    m_folder = options.folder.isEmpty() ? m_dir.path() : options.folder;
    // The settings file lives under the scratch config folder, which XDG_CONFIG_HOME points at
    // below, so the child reads these settings and not the user's.
    QDir(m_dir.path()).mkpath(QStringLiteral("config/Velmora"));
    {
        QFile ini(m_dir.filePath(QStringLiteral("config/Velmora/Velmora.ini")));
        // The [orvane] header is written first so that the lines in options.settings land in that
        // section. They are appended verbatim, so they must carry their own newlines.
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[orvane]\n");
            if (options.bookmarkListOpen)
                ini.write("BookMarkMode=1\n");
            ini.write(options.settings.toUtf8());
        }
    }
    if (!options.bookmarkFile.isEmpty()) {
        // Written before the start so the program finds it on its first read.
        QFile file(filePath(QStringLiteral("bookmark.dat")));
        if (file.open(QIODevice::WriteOnly))
            file.write(options.bookmarkFile.toLocal8Bit());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With asSudoStartsIt the variable is removed, so the child sees no sandbox setting at all.
    // Otherwise it is set to 1 only when the tests run as root, so the web engine runs without its
    // sandbox in that case.
    if (options.asSudoStartsIt)
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    else if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    if (!options.dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), options.dataHome);
    // The given folder is searched before the inherited PATH, so programs placed there shadow
    // installed ones of the same name.
    if (!options.pathFirst.isEmpty())
        env.insert(QStringLiteral("PATH"), options.pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_folder);
    // Output and errors are merged into orvane.log in the scratch folder, which log() reads back
    // for error messages.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("orvane.log")));
    m_process.start(program(), options.args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("orvane did not start");
        return;
    }
    // waitForWindow sets m_error itself when it fails.
    if (!waitForWindow())
        return;
    activate();
}

// Asks the child to exit first and kills it only if it has not finished within five seconds; each
// wait is bounded so a stuck child cannot hang the test.
RunningHandset::~RunningHandset()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString RunningHandset::program()
{
    // Another build, or an installed copy, by the environment.
    return qEnvironmentVariable("ORVANE_E2E_EXE", QStringLiteral(ORVANE_EXE));
}

// Asks xdotool for the name of the window found at start; the trailing newline is trimmed.
QString RunningHandset::title() const
{
    QByteArray out;
    XInput::xdotool({QStringLiteral("getwindowname"), m_windowId}, &out);
    return QString::fromUtf8(out).trimmed();
}

QString RunningHandset::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("orvane.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Polls every 100 ms for up to 30 seconds, stopping early if the child exits, for a visible window
// of this pid whose name matches the title pattern. A candidate counts only when it is taller than
// the 585-pixel client area, since the main window's client area holds the menu bar as well;
// shorter windows of that name are skipped. On success both the id and the frame are recorded.
bool RunningHandset::waitForWindow()
{
    // Qt also maps no window of its own besides the main window at start.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QByteArray out;
        // --all: this program's window of that name, not any program's. The
        // title may also say where its pages come from.
        XInput::xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"),
                            QStringLiteral("^orvane( — .*)?$")},
            &out);
        for (const QByteArray& id : out.split('\n')) {
            const QRect frame = geometryOf(id.trimmed());
            if (!id.trimmed().isEmpty() && frame.height() > toPixels(kClientHeightTwips)) {
                m_windowId = QString::fromLatin1(id.trimmed());
                m_frame = frame;
                return true;
            }
        }
        QTest::qWait(100);
    }
    // The child's log is appended so a failing test shows why the window never appeared.
    m_error = QStringLiteral("the main window did not appear; log:\n%1").arg(log());
    return false;
}

void RunningHandset::activate()
{
    // --sync waits until the window is reported active; the extra 200 ms lets placement settle
    // before the geometry is read again.
    XInput::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_windowId});
    QTest::qWait(200);
    // The window manager may have placed it anew.
    m_frame = geometryOf(m_windowId.toLatin1());
    // Qt makes a window anew when its surface changes (the web engine's
    // first drawing, while a dialog held the event loop): found again.
    if (m_frame.isEmpty() && waitForWindow())
        activate();
}

// The client origin is found from the frame's bottom: bottom() + 1 is the first row below the
// window, and 585 pixels above it is the top of the area below the menu bar. For CmdUp, {1440,
// 5160, 975, 375} becomes an offset of (96, 344) and a size of 65 by 25 pixels from that origin.
QRect RunningHandset::rect(Control control) const
{
    const Place p = laidOut(control);
    const QPoint origin(m_frame.left(), m_frame.bottom() + 1 - toPixels(kClientHeightTwips));
    return QRect(origin + QPoint(toPixels(p.left), toPixels(p.top)), QSize(toPixels(p.width), toPixels(p.height)));
}

void RunningHandset::click(Control control)
{
    // Clicks the centre of the control's rectangle, so m_frame must match where the window is now.
    XInput::click(center(control));
}

// Grabs from the root window (id 0) of the primary screen, so whatever lies on top at that place
// is read, not only this program's window. Converting to RGB32 makes pictures comparable pixel by
// pixel.
QImage RunningHandset::grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool RunningHandset::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Gives every visible window of the child's pid, in xdotool's order, as a screen rectangle; a
// window that xwininfo cannot read appears as an empty rect.
QList<QRect> RunningHandset::windows() const
{
    QByteArray out;
    XInput::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid())},
        &out);
    QList<QRect> found;
    for (const QByteArray& id : out.split('\n')) {
        if (!id.trimmed().isEmpty())
            found << geometryOf(id.trimmed());
    }
    return found;
}

// Collects the ids of the child's visible windows, then reads the stacking list from the root
// window, which xprop prints after a '#' as comma-separated ids from bottom to top. Only ids found
// in both lists are kept, so other programs' windows drop out and the order is the stacking order.
QList<QRect> RunningHandset::windowsBottomToTop() const
{
    QByteArray ours;
    XInput::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid())},
        &ours);
    QSet<qulonglong> mine;
    for (const QByteArray& id : ours.split('\n')) {
        if (!id.trimmed().isEmpty())
            mine.insert(id.trimmed().toULongLong());
    }
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    const QByteArray out = xprop.readAllStandardOutput();
    QList<QRect> found;
    const qsizetype hash = out.indexOf('#');
    for (const QByteArray& item : out.mid(hash + 1).split(',')) {
        bool ok = false;
        // The ids are parsed as hexadecimal; an item that does not parse is skipped.
        const qulonglong id = item.trimmed().toULongLong(&ok, 16);
        if (ok && mine.contains(id))
            found << geometryOf(QByteArray::number(id));
    }
    return found;
}

// Windows are matched by exact geometry, so every visible window of the child at that rectangle is
// minimised. None is minimised if the window has moved since the rect was taken.
void RunningHandset::minimise(const QRect& window) const
{
    QByteArray ours;
    XInput::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid())},
        &ours);
    for (const QByteArray& id : ours.split('\n')) {
        if (!id.trimmed().isEmpty() && geometryOf(id.trimmed()) == window)
            XInput::xdotool({QStringLiteral("windowminimize"), QString::fromLatin1(id.trimmed())});
    }
}

// Polls through waitFor for a visible window of the child whose whole name matches title, used as
// a regular expression anchored at both ends, skipping the main window. Windows of 1 pixel or less
// in width or height are passed over. Returns an empty rect on timeout.
QRect RunningHandset::findWindow(const QString& title, int timeoutMs) const
{
    QRect found;
    waitFor(
        [&] {
            QByteArray out;
            XInput::xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"),
                                QStringLiteral("^%1$").arg(title)},
                &out);
            for (const QByteArray& id : out.split('\n')) {
                if (id.trimmed().isEmpty() || QString::fromLatin1(id.trimmed()) == m_windowId)
                    continue;
                const QRect r = geometryOf(id.trimmed());
                if (r.width() > 1 && r.height() > 1) {
                    found = r;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Pictures go to ORVANE_E2E_SHOTS, or else to an e2e-shots folder beside the test binary. A
// picture of the same name is overwritten, and the path is returned whether or not the save
// succeeded.
QString RunningHandset::savePicture(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable(
        "ORVANE_E2E_SHOTS", QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-shots"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    picture.save(path);
    return path;
}

} // namespace orvane::test
