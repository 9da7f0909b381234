// The real program on a real X display, driven as a user drives it: clicks
// at the buttons' places, typed text and key presses through the X server,
// and judged by what the server sees: the requests, the files, and the
// pixels of the window. One program start per scenario.

#include "support/EndToEndSupport.h"
#include "support/FileOpens.h"
#include "support/HandsetScenario.h"
#include "support/Packed.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include "platform/ShiftJisCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using orvane::test::FileOpens;
using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;

using orvane::test::e2e::Bar;
using orvane::test::e2e::barOf;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;
using orvane::test::e2e::looksLikeErrorPage;
using orvane::test::e2e::sjis;

namespace {

// A solid red GIF, 1 x 1, drawn larger by the page.
const QByteArray kRedGif = QByteArray::fromHex("474946383961010001008000"
                                               "00ff0000000000"
                                               "2c00000000010001000002024401003b");

// Chromium's focus ring round a focused link.
int focusRingPixels(const QImage& screen)
{
    return Picture::countNear(screen, QColor(229, 151, 0), 40);
}

class EndToEndTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void enterAndGoNavigate();
    void pageWithLittleJapaneseShowsAsShiftJis();
    void historyWorkedExample();
    void pageImagesShow();
    void newPageOpensAtItsTop();
    void commandLinePageHasNoFocusRing();
    void cursorKeysFollowTheRightLink();
    void tabWalksTheWholeOrder();
    void bookmarkDoubleClickPaintsTheNewPage();
    void helpWithoutAnOpenerSaysSo();
    void historyListShowsWholeAddresses();
    void historyHoldsEachAddressOnceAndOpensTheChosenOne();
    void aboutLabelsShowTheirWholeText();
    void webPagesCannotOpenLocalFiles_data();
    void webPagesCannotOpenLocalFiles();
    void usersOwnLocalFilesStillOpen();
    void everyFetchEnds_data();
    void everyFetchEnds();
    void longAddressesWrapOnTheErrorPage();
    void typedAddressesThatCannotBeOpenedSaySo();
    void desktopStartWorksInTheUsersFolder();
    void startsAsRoot();
    void everyWindowOpensOnTheScreen();

private:
    // Waits until the screen shows the page with this bar; saves the
    // picture under `name` either way.
    // Waits until the screen shows our error page; saves the picture.
    bool showsErrorPage(const QString& name, int timeoutMs = kPageWait);
};

bool EndToEndTest::showsErrorPage(const QString& name, int timeoutMs)
{
    const bool ok = RunningHandset::waitFor([&] { return looksLikeErrorPage(screen()); }, timeoutMs);
    save(name);
    return ok;
}

void EndToEndTest::enterAndGoNavigate()
{
    const struct {
        const char* path;
        const char* key; // empty: the Go button
    } rows[] = {
        {"/return.html", "Return"},
        {"/keypad.html", "KP_Enter"},
        {"/shift.html", "shift+Return"},
        {"/ctrl.html", "ctrl+Return"},
        {"/go.html", ""},
    };
    int length = 1;
    for (const auto& row : rows)
        m_server->setRoute(QString::fromLatin1(row.path), TestHttpServer::shiftJisPage(barPage(length++)));
    QVERIFY(start());

    length = 1;
    for (const auto& row : rows) {
        typeAddress(url(row.path));
        if (*row.key)
            XInput::key(QString::fromLatin1(row.key));
        else
            m_app->click(C::CmdUrl);
        QVERIFY2(shows(length++, QString::fromLatin1(row.path + 1)), row.path);
        QVERIFY2(requests(row.path) >= 1, row.path);
    }
}

void EndToEndTest::pageWithLittleJapaneseShowsAsShiftJis()
{
    // Two squares and some plain letters: not enough for the engine to
    // guess the encoding, which the handset never guessed.
    m_server->setRoute("/few.html", TestHttpServer::shiftJisPage(barPage(2, "abc", false)));
    QVERIFY(start());
    typeAddress(url("/few.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(2, "few"));
}

void EndToEndTest::historyWorkedExample()
{
    m_server->setRoute("/a.html", TestHttpServer::shiftJisPage(barPage(1, "<a href=\"d.html\">to D</a>")));
    m_server->setRoute(
        "/b.html", TestHttpServer::shiftJisPage(barPage(2, "<a href=\"c.html\" accesskey=\"3\">to C</a>")));
    m_server->setRoute("/c.html", TestHttpServer::shiftJisPage(barPage(3)));
    m_server->setRoute("/d.html", TestHttpServer::shiftJisPage(barPage(4)));
    QVERIFY(start());

    // 1: type A, Go. 2: type B, Enter. 3: the dial key of B's link to C.
    typeAddress(url("/a.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(1, "1-A"));
    typeAddress(url("/b.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(2, "2-B"));
    m_app->click(C::Cmd3);
    QVERIFY(shows(3, "3-C"));

    // 4: Back to B. 5: the keypad's left key, back to A.
    const int bBefore = requests("/b.html");
    m_app->click(C::CmdBack);
    QVERIFY(shows(2, "4-B"));
    QVERIFY(requests("/b.html") > bBefore);
    const int aBefore = requests("/a.html");
    m_app->click(C::CmdLeft);
    QVERIFY(shows(1, "5-A"));
    QVERIFY(requests("/a.html") > aBefore);

    // 6: Back with an empty history goes nowhere.
    const int allBefore = m_server->requests().size();
    m_app->click(C::CmdBack);
    QCOMPARE(m_server->requests().size(), allBefore);

    // 7: follow A's link to D with the mouse; A was not recorded, so a
    // Back afterwards goes nowhere either.
    const auto bands = Picture::darkBands(screen());
    QVERIFY(bands.size() >= 2);
    const QRect view = m_app->rect(C::WebBrowser);
    XInput::click(view.topLeft() + QPoint(20, (bands[1].first + bands[1].second) / 2));
    QVERIFY(shows(4, "7-D"));
    const int afterD = m_server->requests().size();
    m_app->click(C::CmdBack);
    QCOMPARE(m_server->requests().size(), afterD);
    QCOMPARE(barOf(screen()).length, 4);
}

void EndToEndTest::pageImagesShow()
{
    m_server->setRoute(
        "/pictures.html", TestHttpServer::shiftJisPage(barPage(2, "<img src=\"red.gif\" width=\"60\" height=\"30\">")));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kRedGif;
    m_server->setRoute("/red.gif", gif);
    QVERIFY(start());

    typeAddress(url("/pictures.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(2, "page"));
    QVERIFY2(
        RunningHandset::waitFor([&] { return Picture::countNear(screen(), Qt::red) >= 60 * 30 * 9 / 10; }, kPageWait),
        "the picture's pixels are on screen");
    QVERIFY(requests("/red.gif") >= 1);
}

void EndToEndTest::newPageOpensAtItsTop()
{
    QByteArray lines;
    for (int i = 0; i < 40; ++i)
        lines += "line<br>";
    m_server->setRoute("/short.html", TestHttpServer::shiftJisPage(barPage(1)));
    // Its one link far down, where the engine would scroll to if it chose
    // the link by itself.
    m_server->setRoute("/long1.html",
        TestHttpServer::shiftJisPage(barPage(2, (lines + "<a href=\"short.html\">end</a>").constData())));
    m_server->setRoute("/long2.html", TestHttpServer::shiftJisPage(barPage(3, lines.constData())));
    QVERIFY(start());

    // A page too short to scroll shows where a page's top belongs.
    typeAddress(url("/short.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(1, "short"));
    const int top = barOf(screen()).top;
    QVERIFY(top > 0);

    // A long page opens at its top too...
    typeAddress(url("/long1.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(2, "long1"));
    QCOMPARE(barOf(screen()).top, top);

    // ...and after scrolling it down with the keypad, so does the next one.
    m_app->click(C::RadScroll); // the page has a link: from link mode to scroll mode
    for (int i = 0; i < 3; ++i)
        m_app->click(C::CmdDown);
    QVERIFY2(
        RunningHandset::waitFor([&] { return barOf(screen()).length != 2; }, 5000), "the keypad scrolled the page");
    typeAddress(url("/long2.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(3, "long2"));
    QCOMPARE(barOf(screen()).top, top);
}

void EndToEndTest::commandLinePageHasNoFocusRing()
{
    m_server->setRoute("/links.html",
        TestHttpServer::shiftJisPage(barPage(1, "<a href=\"one.html\">one</a><br><a href=\"two.html\">two</a>")));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(5)));
    QVERIFY(start({.args = {url("/links.html")}}));
    QVERIFY(shows(1, "started"));
    // Give the engine time to draw a ring if it is going to.
    QTest::qWait(1500);
    QCOMPARE(focusRingPixels(screen()), 0);

    // The select key does nothing until the keypad has chosen a link...
    m_app->click(C::Cmdi);
    QCOMPARE(requests("/one.html"), 0);
    // ...and the first Down chooses the first link, which then shows.
    m_app->click(C::CmdDown);
    QVERIFY(RunningHandset::waitFor([&] { return focusRingPixels(screen()) > 0; }, 5000));
    RunningHandset::savePicture(m_app->window(), QStringLiteral("commandLinePageHasNoFocusRing-chosen"));
    m_app->click(C::Cmdi);
    QVERIFY(shows(5, "followed"));
}

void EndToEndTest::cursorKeysFollowTheRightLink()
{
    m_server->setRoute("/links.html",
        TestHttpServer::shiftJisPage(barPage(
            1, "<a href=\"one.html\">one</a><br><a href=\"two.html\">two</a><br><a href=\"three.html\">three</a>")));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/two.html", TestHttpServer::shiftJisPage(barPage(3)));
    m_server->setRoute("/three.html", TestHttpServer::shiftJisPage(barPage(4)));
    QVERIFY(start());

    const struct {
        const char* presses;
        int barOfTarget;
    } rows[] = {
        {"DDU", 2}, // first Down: the first link; Down: the second; Up: the first
        {"DD", 3},
        {"DDD", 4},
    };
    for (const auto& row : rows) {
        typeAddress(url("/links.html"));
        m_app->click(C::CmdUrl);
        QVERIFY(shows(1, QStringLiteral("links-") + QLatin1String(row.presses)));
        for (const char* p = row.presses; *p; ++p)
            m_app->click(*p == 'D' ? C::CmdDown : C::CmdUp);
        m_app->click(C::Cmdi);
        QVERIFY2(shows(row.barOfTarget, QStringLiteral("followed-") + QLatin1String(row.presses)), row.presses);
    }
}

void EndToEndTest::tabWalksTheWholeOrder()
{
    // A page without links, shown before the keys go: the screen shows no
    // sign of its focus then.
    m_server->setRoute("/plain.html", TestHttpServer::shiftJisPage(barPage(1)));
    QVERIFY(start({.args = {url("/plain.html")}}));
    QVERIFY(shows(1, "plain"));
    // The order of the window's controls, as laid out; only the controls are looked at. The
    // two option buttons are one stop, at the selected one (ｽｸﾛｰﾙ here).
    const QList<C> order = {C::CmdUp, C::CmdLeft, C::CmdRight, C::CmdUrl, C::CmdReload, C::CmdBack, C::CmbUrl,
        C::WebBrowser, C::CmdDown, C::Cmd1, C::Cmd2, C::Cmd3, C::Cmd4, C::Cmd5, C::Cmd6, C::Cmd7, C::Cmd8, C::Cmd9,
        C::Cmd0, C::CmdL, C::CmdR, C::Cmdi, C::CmdStop, C::RadScroll, C::CmdList};
    const auto pictures = [&] {
        QList<QImage> all;
        for (C control : order)
            // Inside each control: neighbours' focus frames may reach a pixel over.
            all << (control == C::WebBrowser ? QImage()
                                             : RunningHandset::grab(m_app->rect(control).adjusted(1, 1, -1, -1)));
        return all;
    };
    // The controls whose look changed between two moments.
    const auto changed = [&](const QList<QImage>& before, const QList<QImage>& after) {
        QList<C> which;
        for (int i = 0; i < order.size(); ++i) {
            if (order[i] != C::WebBrowser && Picture::differingPixels(before[i], after[i]) > 0)
                which << order[i];
        }
        std::sort(which.begin(), which.end());
        return which;
    };

    // The focus is on the screen, which took it with the page; the focus
    // shows once the keyboard has moved it, so there and back first.
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("shift+Tab"));
    // Drawn: the controls look the same twice running.
    (void)RunningHandset::waitFor(
        [&, last = pictures()]() mutable {
            const QList<QImage> now = pictures();
            return std::exchange(last, now) == now;
        },
        3000);
    for (const char* direction : {"Tab", "shift+Tab"}) {
        const bool forward = QByteArray(direction) == "Tab";
        int at = int(order.indexOf(C::WebBrowser));
        QList<QImage> before = pictures();
        for (int step = 0; step < order.size(); ++step) {
            XInput::key(QString::fromLatin1(direction));
            const int next = (at + (forward ? 1 : order.size() - 1)) % order.size();
            QList<C> expected;
            for (C c : {order[at], order[next]}) {
                if (c != C::WebBrowser)
                    expected << c;
            }
            std::sort(expected.begin(), expected.end());
            // The focus frame has moved: drawn off the one control, on the next.
            (void)RunningHandset::waitFor([&] { return changed(before, pictures()) == expected; }, 2000);
            const QList<QImage> after = pictures();
            const QList<C> seen = changed(before, after);
            if (seen != expected) {
                RunningHandset::savePicture(
                    m_app->window(), QStringLiteral("tabWalksTheWholeOrder-%1-%2").arg(direction).arg(step));
                QFAIL(qPrintable(QStringLiteral("%1 step %2: from control %3 to %4, but the look changed on %5")
                                     .arg(direction)
                                     .arg(step)
                                     .arg(int(order[at]))
                                     .arg(int(order[next]))
                                     .arg([&] {
                                         QStringList s;
                                         for (C c : seen)
                                             s << QString::number(int(c));
                                         return s.join(',');
                                     }())));
            }
            before = after;
            at = next;
        }
        QCOMPARE(at, int(order.indexOf(C::WebBrowser))); // round to the screen again
    }
}

void EndToEndTest::bookmarkDoubleClickPaintsTheNewPage()
{
    m_server->setRoute("/two.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/five.html", TestHttpServer::shiftJisPage(barPage(5)));
    const QString file
        = url("/two.html") + QStringLiteral(",two\r\n") + url("/five.html") + QStringLiteral(",five\r\n");
    // The main window right of the list, so that neither hides the other.
    QVERIFY(start({.bookmarkFile = file, .bookmarkListOpen = true, .settings = QStringLiteral("MainLeft=6000\n")}));
    const QRect list = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY2(!list.isEmpty(), "the bookmark list opened at start");
    // The tree list lies 240 twips in from the window's left, 960 down;
    // its rows are about 20 pixels high.
    const QPoint firstRow = list.topLeft() + QPoint(16 + 40, 64 + 10);
    const QPoint secondRow = firstRow + QPoint(0, 20);
    RunningHandset::savePicture(RunningHandset::grab(list), QStringLiteral("bookmarkDoubleClickPaintsTheNewPage-list"));

    // The list window keeps the focus: nothing else gets the main window
    // to paint anew.
    // The stale picture came now and then: several rounds, more on request.
    const int rounds
        = qEnvironmentVariableIntValue("ORVANE_E2E_ROUNDS") > 0 ? qEnvironmentVariableIntValue("ORVANE_E2E_ROUNDS") : 6;
    for (int round = 0; round < rounds; ++round) {
        XInput::doubleClick(firstRow);
        QVERIFY2(shows(2, QStringLiteral("two-%1").arg(round)), qPrintable(QStringLiteral("round %1").arg(round)));
        XInput::doubleClick(secondRow);
        QVERIFY2(shows(5, QStringLiteral("five-%1").arg(round)), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void EndToEndTest::helpWithoutAnOpenerSaysSo()
{
    // An opener that finds no program, as xdg-open does on such a desktop.
    QTemporaryDir bin;
    QVERIFY(orvane::test::e2e::writeFailingOpener(bin.path()));
    QVERIFY(start({.pathFirst = bin.path()}));

    const int windowsBefore = m_app->windows().size();
    XInput::key(QStringLiteral("alt+h"));
    XInput::key(QStringLiteral("h"));
    QVERIFY2(RunningHandset::waitFor([&] { return QFile::exists(bin.filePath(QStringLiteral("asked"))); }, 10000),
        "the opener was asked");
    const QRect message = m_app->findWindow(QStringLiteral("orvane"), 10000);
    QVERIFY2(!message.isEmpty(), "a message window came up");
    RunningHandset::savePicture(
        RunningHandset::grab(message.adjusted(-4, -30, 4, 4)), QStringLiteral("helpWithoutAnOpenerSaysSo-message"));
    QVERIFY(m_app->windows().size() > windowsBefore);
    // Not modal: the window goes on taking clicks.
    m_server->setRoute("/after.html", TestHttpServer::shiftJisPage(barPage(3)));
    m_app->activate();
    typeAddress(url("/after.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(3, "after"));
}

void EndToEndTest::historyHoldsEachAddressOnceAndOpensTheChosenOne()
{
    for (const auto& [path, bar] : {std::pair {"/a.html", 1}, {"/b.html", 2}, {"/c.html", 3}})
        m_server->setRoute(QString::fromLatin1(path), TestHttpServer::shiftJisPage(barPage(bar)));
    QVERIFY(start());
    for (const auto& [path, bar] : {std::pair {"/a.html", 1}, {"/b.html", 2}, {"/a.html", 1}, {"/c.html", 3}}) {
        typeAddress(url(path));
        XInput::key(QStringLiteral("Return"));
        QVERIFY2(shows(bar, QString::fromLatin1(path + 1)), path);
    }
    // Left: a, b, a. The list holds a and b, newest first.
    const int windowsBefore = m_app->windows().size();
    m_app->click(C::CmbUrlArrow);
    QList<QRect> popups;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            popups = m_app->windows();
            return popups.size() > windowsBefore;
        },
        5000));
    QTest::qWait(300); // drawn, at its full size
    popups = m_app->windows();
    // The tallest: a row's tooltip may have come up over the list.
    QRect popup;
    for (const QRect& r : popups) {
        if (r.top() >= m_app->rect(C::CmbUrl).top() && r.height() < m_app->frame().height() / 2
            && r.height() > popup.height())
            popup = r;
    }
    QVERIFY(!popup.isEmpty());
    const QImage list = RunningHandset::grab(popup);
    RunningHandset::savePicture(list, QStringLiteral("historyHoldsEachAddressOnce-open"));
    // Rows of text, whatever their background (the chosen row's is dark).
    QList<std::pair<int, int>> rows;
    for (int y = 1, start = -1; y < list.height(); ++y) {
        const int background = qGray(list.pixel(3, y));
        int ink = 0;
        for (int x = 4; x < list.width() - 4; ++x)
            ink += std::abs(qGray(list.pixel(x, y)) - background) > 80 ? 1 : 0;
        if (ink >= 3 && start < 0)
            start = y;
        else if (ink < 3 && start >= 0) {
            rows.append({start, y - 1});
            start = -1;
        }
    }
    QCOMPARE(rows.size(), 2);
    // Choosing b opens it, as Go would.
    const int before = requests("/b.html");
    XInput::click(QPoint(popup.left() + popup.width() / 4, popup.top() + (rows[1].first + rows[1].second) / 2));
    QVERIFY(shows(2, "b-chosen"));
    QVERIFY(requests("/b.html") > before);
}

void EndToEndTest::historyListShowsWholeAddresses()
{
    const char* longPath = "/a-rather-long-folder-name/and-another-one-below-it/the-first-page.html";
    m_server->setRoute(QString::fromLatin1(longPath), TestHttpServer::shiftJisPage(barPage(1)));
    m_server->setRoute("/second.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start());
    typeAddress(url(longPath));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(1, "first"));
    typeAddress(url("/second.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(2, "second"));

    const int windowsBefore = m_app->windows().size();
    m_app->click(C::CmbUrlArrow);
    QList<QRect> popups;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            popups = m_app->windows();
            return popups.size() > windowsBefore;
        },
        5000));
    QRect popup;
    for (const QRect& r : popups) {
        if (r.top() >= m_app->rect(C::CmbUrl).top() && r.height() < m_app->frame().height() / 2)
            popup = r;
    }
    QVERIFY(!popup.isEmpty());
    const QImage list = RunningHandset::grab(popup);
    RunningHandset::savePicture(list, QStringLiteral("historyListShowsWholeAddresses-open"));
    QVERIFY2(popup.width() > m_app->rect(C::CmbUrl).width(), "the open list is wider than the box");
    // The whole address is drawn: on every row the text ends short of the
    // list's right edge, leaving the row's own background there.
    int inkRight = 0;
    for (int y = 2; y < list.height() - 2; ++y) {
        const QRgb background = list.pixel(list.width() - 4, y);
        for (int x = list.width() - 5; x > inkRight; --x) {
            if (list.pixel(x, y) != background) {
                inkRight = x;
                break;
            }
        }
    }
    QVERIFY2(inkRight < list.width() - 12, "the address is not cut at the list's edge");
    XInput::key(QStringLiteral("Escape"));
}

void EndToEndTest::aboutLabelsShowTheirWholeText()
{
    // The about window opens 1000 twips left of the main window: room for it.
    QVERIFY(start({.settings = QStringLiteral("MainLeft=3000\nMainTop=600\n")}));
    XInput::key(QStringLiteral("alt+h"));
    XInput::key(QStringLiteral("a"));
    const QRect about = m_app->findWindow(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QVERIFY2(!about.isEmpty(), "the about window opened");
    const QImage picture = RunningHandset::grab(about);
    RunningHandset::savePicture(picture, QStringLiteral("aboutLabelsShowTheirWholeText"));
    // The left column of labels (twips): text that runs to a label's right
    // edge is cut there.
    const struct {
        const char* name;
        QRect twips; // left, top, width, height
    } labels[] = {
        {.name = "Label2", .twips = {240, 480, 2295, 255}},
        {.name = "Label3", .twips = {240, 960, 2415, 255}},
        {.name = "Label5", .twips = {240, 1320, 2415, 255}},
        {.name = "Label6", .twips = {240, 2880, 2415, 255}},
        {.name = "Label4", .twips = {240, 3360, 2415, 255}},
        {.name = "Label12", .twips = {240, 3600, 2415, 255}},
        {.name = "Label7", .twips = {240, 4080, 2415, 255}},
        {.name = "Label8", .twips = {240, 4320, 2415, 255}},
        {.name = "Label13", .twips = {240, 4560, 2415, 255}},
        {.name = "Label14", .twips = {240, 4800, 2415, 255}},
        {.name = "Label15", .twips = {240, 5160, 2415, 255}},
        {.name = "Label16", .twips = {240, 5400, 2415, 255}},
        {.name = "Label9", .twips = {240, 5880, 2415, 255}},
        {.name = "Label10", .twips = {240, 6120, 2415, 255}},
        {.name = "Label17", .twips = {240, 6480, 2415, 255}},
        {.name = "Label18", .twips = {240, 6720, 2415, 255}},
    };
    for (const auto& l : labels) {
        const QRect r(
            (l.twips.x() + 7) / 15, (l.twips.y() + 7) / 15, (l.twips.width() + 7) / 15, (l.twips.height() + 7) / 15);
        const QImage edge = picture.copy(r.right() - 2, r.top(), 3, r.height());
        int dark = 0;
        for (int y = 0; y < edge.height(); ++y)
            for (int x = 0; x < edge.width(); ++x)
                dark += Picture::isDark(edge.pixel(x, y)) ? 1 : 0;
        QVERIFY2(dark == 0, l.name);
    }
}

void EndToEndTest::webPagesCannotOpenLocalFiles_data()
{
    QTest::addColumn<QByteArray>("more"); // the rest of the web page; SECRET stands for the file's address
    QTest::addColumn<bool>("dialKey"); // the user presses the dial key 1 on it
    QTest::addColumn<bool>("redirect"); // the server answers with a redirect there instead
    QTest::newRow("refresh-now") << QByteArray("<meta http-equiv=\"refresh\" content=\"0;url=SECRET\">") << false
                                 << false;
    QTest::newRow("refresh-later") << QByteArray("<meta http-equiv=\"refresh\" content=\"2;url=SECRET\">") << false
                                   << false;
    // Left as it stands by the converter, which prefixes no value holding "http://".
    QTest::newRow("access-key") << QByteArray("<a href=\"SECRET?http://x\" accesskey=\"1\">1</a>") << true << false;
    QTest::newRow("redirect") << QByteArray() << false << true;
}

void EndToEndTest::webPagesCannotOpenLocalFiles()
{
    QFETCH(QByteArray, more);
    QFETCH(bool, dialKey);
    QFETCH(bool, redirect);
    // A local page with a bar of 3, which must never reach the screen or
    // even be read, whichever way a web page points at it.
    QTemporaryDir secrets;
    const QString secret = secrets.filePath(QStringLiteral("secret.html"));
    {
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(barPage(3));
    }
    const QByteArray target = QUrl::fromLocalFile(secret).toEncoded();
    TestHttpServer::Response response
        = TestHttpServer::shiftJisPage(barPage(1, more.replace("SECRET", target).constData()));
    if (redirect)
        response.redirectTo = QString::fromLatin1(target);
    m_server->setRoute("/page.html", response);
    QVERIFY(start());

    FileOpens opens(secret);
    QVERIFY(opens.watching());
    typeAddress(url("/page.html"));
    m_app->click(C::CmdUrl);
    if (dialKey) {
        QVERIFY(shows(1, "page"));
        m_app->click(C::Cmd1);
    }
    QVERIFY(showsErrorPage(QString::fromLatin1(QTest::currentDataTag())));
    // Long enough for a refresh to come round once more.
    QTest::qWait(2500);
    QVERIFY(looksLikeErrorPage(screen()));
    QCOMPARE(opens.count(), 0);
    QFile work(m_app->filePath(QStringLiteral("work.htm")));
    QVERIFY(!work.open(QIODevice::ReadOnly) || !work.readAll().contains("\x81\xA1\x81\xA1\x81\xA1"));
}

void EndToEndTest::usersOwnLocalFilesStillOpen()
{
    // Typed by the user, a local page opens; a local page the user opened
    // may lead to another one, by a dial key too.
    QTemporaryDir pages;
    const QString second = pages.filePath(QStringLiteral("second.html"));
    const QString first = pages.filePath(QStringLiteral("first.html"));
    for (const auto& [path, bytes] : {std::pair {second, barPage(3)},
             std::pair {first, barPage(2, "<a href=\"second.html\" accesskey=\"1\">1</a>")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(start());
    typeAddress(QUrl::fromLocalFile(first).toString());
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(2, "typed"));
    m_app->click(C::Cmd1);
    QVERIFY(shows(3, "dial-key"));
}

void EndToEndTest::everyFetchEnds_data()
{
    QTest::addColumn<QString>("what");
    for (const char* what :
        {"pipe", "folder", "endless", "endless-chunks", "bomb", "large", "drip", "loop", "to-script", "to-file"})
        QTest::newRow(what) << QString::fromLatin1(what);
}

void EndToEndTest::everyFetchEnds()
{
    // A pipe with nobody at its other end, a folder, a page without end
    // (plain, or in chunks as fast as the socket takes them), a small body
    // that unpacks to far more than a page, a page larger than any i-mode
    // page, a server that sends a byte a second, a redirect loop, redirects
    // to what is no web page: each ends in the error page, and the window
    // goes on to the next page.
    QFETCH(QString, what);
    QTemporaryDir local;
    const QString fifo = local.filePath(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    TestHttpServer::Response response = TestHttpServer::shiftJisPage(barPage(1));
    if (what == QLatin1String("endless"))
        response.endless = true;
    else if (what == QLatin1String("endless-chunks"))
        response.endlessChunkBytes = 1024 * 1024;
    else if (what == QLatin1String("bomb")) {
        response.body = orvane::test::bomb(256 << 20);
        response.headers.append(TestHttpServer::Header {"Content-Encoding", "gzip"});
    } else if (what == QLatin1String("loop"))
        response.redirectTo = url("/page.html");
    else if (what == QLatin1String("large"))
        response.body += QByteArray(5 * 1024 * 1024, ' ');
    else if (what == QLatin1String("drip"))
        response.dripMs = 1000;
    else if (what == QLatin1String("to-script"))
        response.redirectTo = QStringLiteral("javascript:alert(1)");
    else if (what == QLatin1String("to-file"))
        response.redirectTo = QStringLiteral("file:///etc/hostname");
    m_server->setRoute("/page.html", response);
    m_server->setRoute("/next.html", TestHttpServer::shiftJisPage(barPage(4)));
    // A whole page gets 4 s here instead of a minute.
    QVERIFY(start({.settings = QStringLiteral("PageDeadline=4\n")}));

    const QString address = what == QLatin1String("pipe") ? QUrl::fromLocalFile(fifo).toString()
        : what == QLatin1String("folder")                 ? QUrl::fromLocalFile(local.path()).toString()
                                                          : url("/page.html");
    typeAddress(address);
    m_app->click(C::CmdUrl);
    QVERIFY(showsErrorPage(what));
    // The window took no more than a page's worth before it let go.
    QVERIFY2(m_server->bytesSent(QStringLiteral("/page.html")) < (48 << 20),
        qPrintable(QString::number(m_server->bytesSent(QStringLiteral("/page.html")))));
    // Still the error page, not a blank screen left by the view's own load.
    QVERIFY(looksLikeErrorPage(screen()));
    typeAddress(url("/next.html"));
    m_app->click(C::CmdUrl);
    QVERIFY(shows(4, what + "-next"));
}

void EndToEndTest::longAddressesWrapOnTheErrorPage()
{
    // Nobody listens at this address: the error page names it.
    const QString address
        = TestHttpServer::refusedUrl(QStringLiteral("/") + QString(150, QLatin1Char('a')) + QStringLiteral(".html"));
    QVERIFY(!address.isEmpty());
    QVERIFY(start());
    typeAddress(address);
    m_app->click(C::CmdUrl);
    QVERIFY(showsErrorPage("long"));
    // No scroll bar along the bottom: no row there is mostly grey.
    const QImage picture = screen();
    const auto greyRow = [&](int y) {
        int grey = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            grey += (c.red() == c.green() && c.green() == c.blue() && c.red() > 150 && c.red() < 250) ? 1 : 0;
        }
        return grey > picture.width() / 2;
    };
    for (int y = picture.height() - 16; y < picture.height(); ++y)
        QVERIFY2(!greyRow(y), qPrintable(QStringLiteral("row %1").arg(y)));
}

void EndToEndTest::desktopStartWorksInTheUsersFolder()
{
    // As the desktop menu starts it: its files go to the user's own folder,
    // made on first use, not to the folder it was started in.
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    m_server->setRoute("/page.html", TestHttpServer::shiftJisPage(barPage(2)));
    const bool started = start({.args = {QStringLiteral("--data-folder"), url("/page.html")}});
    qputenv("XDG_DATA_HOME", before);
    QVERIFY(started);
    QVERIFY(shows(2, "page"));
    const QDir folder(data.filePath(QStringLiteral("orvane")));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("gif"))).isDir());
    QVERIFY(QFile(folder.filePath(QStringLiteral("work.htm"))).size() > 0);
    QVERIFY(!QFile::exists(m_app->filePath(QStringLiteral("work.htm"))));
    // The window names the class its desktop entry says it has, so docks
    // and task bars tie it to the entry and its icon.
    QFile entry(QStringLiteral(ORVANE_DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray entryText = entry.readAll();
    const qsizetype at = entryText.indexOf("StartupWMClass=");
    QVERIFY(at >= 0);
    const QByteArray wmClass = entryText.mid(at + 15, entryText.indexOf('\n', at) - at - 15);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), m_app->windowId(), QStringLiteral("WM_CLASS")});
    QVERIFY(xprop.waitForFinished(10000));
    const QByteArray told = xprop.readAllStandardOutput();
    QVERIFY2(told.contains("\"" + wmClass + "\""), told.constData());
}

void EndToEndTest::typedAddressesThatCannotBeOpenedSaySo()
{
    // Each answered by the error page; the page before does not stay as if
    // nothing had been typed.
    m_server->setRoute("/page.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start());
    for (const char* typed : {"htp://127.0.0.1/a.html", "ftp://127.0.0.1/a.html", "javascript:void(0)", "12*#"}) {
        typeAddress(url("/page.html"));
        XInput::key(QStringLiteral("Return"));
        QVERIFY2(shows(2, QStringLiteral("page")), typed);
        typeAddress(QString::fromLatin1(typed));
        XInput::key(QStringLiteral("Return"));
        const bool told = RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait);
        save(QString::fromLatin1(typed).left(4));
        QVERIFY2(told, typed);
    }
}

void EndToEndTest::everyWindowOpensOnTheScreen()
{
    // Places saved on a wider screen, or off every screen, and the version
    // window's place left of a main window at the screen's left edge: each
    // window comes up whole on this screen. The bookmark list, never
    // placed before, comes up beside the handset, not over its screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* name;
        const char* settings;
        const char* keys; // opening the window; empty: none, the main window itself
        const char* title;
    } rows[] = {
        {"main", "MainLeft=18780\nMainTop=200\n", "", ""},
        {"about", "MainLeft=0\nMainTop=200\n", "alt+h a", "ﾊﾞｰｼﾞｮﾝ情報"},
        {"info", "MainLeft=300\nInfoLeft=99999\nInfoTop=-4000\n", "alt+v i", "ページ情報"},
        {"source", "MainLeft=300\nSourceLeft=-50000\nSourceTop=99999\n", "alt+v s", "ソース表示"},
        {"list", "MainLeft=300\nMainTop=300\n", "", "ﾌﾞｯｸﾏｰｸ"},
    };
    m_server->setRoute("/page.html", TestHttpServer::shiftJisPage(barPage(2)));
    for (const auto& row : rows) {
        QVERIFY2(start({.args = {url("/page.html")}, .settings = QString::fromUtf8(row.settings)}), row.name);
        QVERIFY2(shows(2, QString::fromLatin1(row.name)), row.name);
        QVERIFY2(screen.contains(m_app->frame()), row.name);
        if (*row.title == 0)
            continue;
        m_app->activate();
        if (*row.keys) {
            for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(' ')))
                XInput::key(key);
        } else
            m_app->click(C::CmdList);
        const QRect window = m_app->findWindow(QString::fromUtf8(row.title));
        RunningHandset::savePicture(RunningHandset::grab(screen),
            QStringLiteral("everyWindowOpensOnTheScreen-%1").arg(QLatin1String(row.name)));
        QVERIFY2(!window.isEmpty(), row.name);
        QVERIFY2(screen.contains(window),
            qPrintable(QStringLiteral("%1 at %2,%3").arg(QLatin1String(row.name)).arg(window.x()).arg(window.y())));
        if (QLatin1String(row.name) == QLatin1String("list"))
            QVERIFY2(!window.intersects(m_app->frame()), "the list beside the handset");
    }
}

void EndToEndTest::startsAsRoot()
{
    if (geteuid() != 0)
        QSKIP("needs root: sudo orvane");
    // As sudo starts it: nothing in the environment about the sandbox.
    m_server->setRoute("/page.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start({.args = {url("/page.html")}, .asSudoStartsIt = true}));
    QVERIFY(shows(2, "page"));
    const QStringList lines = m_app->log().split(QLatin1Char('\n'));
    QCOMPARE(lines.count(QStringLiteral("orvane: running as root: the web engine's sandbox is off")), 1);
}

} // namespace

ORVANE_E2E_MAIN(EndToEndTest)

#include "EndToEndTest.moc"
