// The keyboard as the handset's keys, and the screen while a page is
// fetched, with the real program on a real X display: keys pressed through
// the X server, judged by the requests the server sees, the pixels of the
// screen and of the buttons. One program start per scenario.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include "platform/ShiftJisCodec.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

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

// Long enough for a key that acted twice to have shown its second effect.
// Waited out whole where the test proves that nothing more happens: no
// event marks an effect that never comes.
constexpr int kSecondEffectWait = 1500;

// A page too long for the screen, without links: scroll mode. Its lines
// differ in length, so that each scroll position looks different.
QByteArray textLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray(1 + i % 9, 'W') + "<br>";
    return lines;
}

// Lines that each look different: their numbers.
QByteArray numberedLines(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += QByteArray::number(i) + "<br>";
    return lines;
}

QByteArray longPage(int barLength, const QByteArray& more = {})
{
    return barPage(barLength, more + textLines(60));
}

// Columns with dark ink within rows [top, bottom].
int inkWidth(const QImage& screen, int top, int bottom)
{
    int left = -1, right = -1;
    for (int x = 0; x < screen.width(); ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (Picture::isDark(screen.pixel(x, y))) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

// Lines of the indicator's grey writing: runs of rows with ink (the
// screen's background is white) where nothing is as dark as a page's text.
// The right edge, where a long page has its grey scroll bar, is left out.
int greyLines(const QImage& screen)
{
    const int width = screen.width() - 20;
    int lines = 0;
    bool inLine = false, darkInLine = false;
    for (int y = 0; y <= screen.height(); ++y) {
        int ink = 0, dark = 0;
        for (int x = 0; y < screen.height() && x < width; ++x) {
            const int g = qGray(screen.pixel(x, y));
            ink += g < 200 ? 1 : 0;
            dark += g < 96 ? 1 : 0;
        }
        if (ink >= 3) {
            darkInLine = darkInLine || dark > 0;
            inLine = true;
        } else if (inLine) {
            lines += darkInLine ? 0 : 1;
            inLine = darkInLine = false;
        }
    }
    return lines;
}

// Presses keys one after the other, as xdotool names them, apart by spaces.
void keys(const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        XInput::key(name);
}

// The web view loads each page too, on its own, hidden; these are the
// program's own fetches, the ones that put a page on screen.
bool isViewsOwn(const TestHttpServer::Request& request)
{
    return request.hasHeader("Upgrade-Insecure-Requests");
}

class EndToEndKeysTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void dialKeysFollowAccessKeysOnce();
    void cursorKeysScrollAsTheirButtons();
    void selectKeysFollowTheChosenLink();
    void backReloadAndAddressKeys();
    void keyShowsItsButtonPressed();
    void addressBoxKeepsItsKeys();
    void pageTextFieldKeepsItsKeys();
    void otherWindowsKeepTheirKeys();
    void slowFetchShowsTheIndicator();
    void scrollModeChosenWithTheMouseHolds();
    void modelMenuTicksTheModelInUse();
    void screenMovesByWholeLinesAndScreens();

private:
    // Opens a page by the address box and Enter, and waits until it shows
    // and the page cycle watches again.
    bool open(const char* path, int barLength, const QString& name);
    int fetches(const QByteArray& path) const;
    int allFetches() const;
    // The screen once it has stopped changing (a scroll has ended).
};

bool EndToEndKeysTest::open(const char* path, int barLength, const QString& name)
{
    typeAddress(url(path));
    XInput::key(QStringLiteral("Return"));
    const bool ok = shows(barLength, name);
    return ok;
}

int EndToEndKeysTest::fetches(const QByteArray& path) const
{
    int count = 0;
    for (const auto& request : m_server->requests())
        count += (request.path == path && !isViewsOwn(request)) ? 1 : 0;
    return count;
}

int EndToEndKeysTest::allFetches() const
{
    int count = 0;
    for (const auto& request : m_server->requests())
        count += isViewsOwn(request) ? 0 : 1;
    return count;
}

void EndToEndKeysTest::dialKeysFollowAccessKeysOnce()
{
    // The hub has a link for each of the twelve dial keys; the page behind
    // each shows a bar of two.
    const char* accessKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"};
    QByteArray links;
    for (int slot = 0; slot < 12; ++slot)
        links += QStringLiteral("<a href=\"t%1.html\" accesskey=\"%2\">%2</a> ")
                     .arg(slot)
                     .arg(QLatin1String(accessKeys[slot]))
                     .toLatin1();
    m_server->setRoute("/hub.html", TestHttpServer::shiftJisPage(barPage(1, links)));
    for (int slot = 0; slot < 12; ++slot)
        m_server->setRoute(QStringLiteral("/t%1.html").arg(slot), TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start());

    const struct {
        const char* key; // as xdotool names it
        int slot;
    } rows[] = {
        {"1", 1}, {"0", 0}, {"9", 9}, {"KP_4", 4}, // the numeric keypad
        {"alt+7", 7}, // what the engine took as its access key: now the dial key, once
        {"asterisk", 10}, // "*" (Shift and 8 on this layout)
        {"KP_Multiply", 10}, {"numbersign", 11}, // "#"
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.key);
        QVERIFY2(open("/hub.html", 1, "hub-" + name), row.key);
        const QByteArray target = QStringLiteral("/t%1.html").arg(row.slot).toLatin1();
        const int before = fetches(target), allBefore = allFetches();
        XInput::key(name);
        QVERIFY2(shows(2, "target-" + name), row.key);
        QTest::qWait(kSecondEffectWait);
        QVERIFY2(fetches(target) == before + 1, row.key);
        QVERIFY2(allFetches() == allBefore + 1, row.key);
        QCOMPARE(barOf(screen()).length, 2);
    }

    // A dial key without a link on the page does nothing.
    m_server->setRoute(
        "/some.html", TestHttpServer::shiftJisPage(barPage(3, "<a href=\"t1.html\" accesskey=\"1\">1</a>")));
    QVERIFY(open("/some.html", 3, "some"));
    const int allBefore = allFetches();
    XInput::key(QStringLiteral("5"));
    QTest::qWait(kSecondEffectWait);
    QCOMPARE(allFetches(), allBefore);
    QCOMPARE(barOf(screen()).length, 3);

    // A query written with &amp; goes where a click on the link goes.
    m_server->setRoute("/query.html",
        TestHttpServer::shiftJisPage(barPage(3, "<a href=\"q.html?a=1&amp;b=2\" accesskey=\"4\">4</a>")));
    m_server->setRoute("/q.html", TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(open("/query.html", 3, "query"));
    XInput::key(QStringLiteral("4"));
    QVERIFY(shows(2, QStringLiteral("query-followed")));
    QCOMPARE(m_server->requests().last().target, QByteArray("/q.html?a=1&b=2"));
}

void EndToEndKeysTest::cursorKeysScrollAsTheirButtons()
{
    m_server->setRoute("/long.html", TestHttpServer::shiftJisPage(longPage(1)));
    QVERIFY(start());
    QVERIFY(open("/long.html", 1, "top"));
    const QImage top = settledScreen();

    // A key moves the screen exactly as far as its button does: the ↑
    // button as many times brings back the picture before. The view's own
    // scrolling added on top would leave it elsewhere.
    const struct {
        const char* keys;
        int times;
    } rows[] = {
        {"Down", 1},
        {"Down Down Down", 3},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.keys).replace(' ', '-');
        keys(QString::fromLatin1(row.keys));
        const QImage moved = settledScreen();
        save("moved-" + name);
        QVERIFY2(Picture::differingPixels(moved, top) > 0, row.keys);
        // ...and the key Up as the button Down.
        XInput::key(QStringLiteral("Up"));
        m_app->click(C::CmdDown);
        QVERIFY2(Picture::differingPixels(settledScreen(), moved) == 0, row.keys);
        for (int i = 0; i < row.times; ++i)
            m_app->click(C::CmdUp);
        const QImage back = settledScreen();
        save("back-" + name);
        QVERIFY2(Picture::differingPixels(back, top) == 0, row.keys);
    }

    // Space and Enter are the select key: with no link chosen they do
    // nothing, where the view would page down on Space.
    XInput::key(QStringLiteral("Down"));
    const QImage down = settledScreen();
    const int allBefore = allFetches();
    for (const char* key : {"space", "Return", "KP_Enter"}) {
        XInput::key(QString::fromLatin1(key));
        // Waited out whole: the test proves the screen does not move.
        QTest::qWait(500);
        QVERIFY2(Picture::differingPixels(settledScreen(), down) == 0, key);
    }
    QCOMPARE(allFetches(), allBefore);
}

void EndToEndKeysTest::selectKeysFollowTheChosenLink()
{
    m_server->setRoute("/links.html",
        TestHttpServer::shiftJisPage(barPage(
            1, "<a href=\"one.html\">one</a><br><a href=\"two.html\">two</a><br><a href=\"three.html\">three</a>")));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/two.html", TestHttpServer::shiftJisPage(barPage(3)));
    m_server->setRoute("/three.html", TestHttpServer::shiftJisPage(barPage(4)));
    QVERIFY(start());

    // Link mode: ↓ and ↑ choose links, Enter, the keypad's Enter and Space
    // follow the chosen one.
    const struct {
        const char* keys;
        const char* target;
        int bar;
    } rows[] = {
        {"Down Return", "/one.html", 2},
        {"Down Down space", "/two.html", 3},
        {"Down Down Down Up KP_Enter", "/two.html", 3},
        {"Down Down Down Return", "/three.html", 4},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.keys).replace(' ', '-');
        QVERIFY(open("/links.html", 1, "links-" + name));
        const int before = fetches(row.target), allBefore = allFetches();
        keys(QString::fromLatin1(row.keys));
        QVERIFY2(shows(row.bar, "followed-" + name), row.keys);
        QTest::qWait(kSecondEffectWait);
        QVERIFY2(fetches(row.target) == before + 1, row.keys);
        QVERIFY2(allFetches() == allBefore + 1, row.keys);
    }
}

void EndToEndKeysTest::backReloadAndAddressKeys()
{
    m_server->setRoute("/a.html", TestHttpServer::shiftJisPage(barPage(1)));
    m_server->setRoute("/b.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/c.html", TestHttpServer::shiftJisPage(barPage(3)));
    QVERIFY(start());
    QVERIFY(open("/a.html", 1, "a"));

    const struct {
        const char* key;
        const char* fetched; // the page fetched once more
        int bar; // and on screen after
    } rows[] = {
        {"BackSpace", "/a.html", 1}, // ← and 戻る
        {"alt+Left", "/a.html", 1}, {"F5", "/b.html", 2}, // ﾘﾛｰﾄﾞ
    };
    for (const auto& row : rows) {
        QVERIFY(open("/b.html", 2, QStringLiteral("b-") + QLatin1String(row.key)));
        const int before = fetches(row.fetched), allBefore = allFetches();
        XInput::key(QString::fromLatin1(row.key));
        QVERIFY2(shows(row.bar, QLatin1String(row.key)), row.key);
        QTest::qWait(kSecondEffectWait);
        QVERIFY2(fetches(row.fetched) == before + 1, row.key);
        QVERIFY2(allFetches() == allBefore + 1, row.key);
    }

    // Ctrl+L and F6 put the focus in the address box with its text
    // selected: what is typed then replaces the address.
    for (const char* key : {"ctrl+l", "F6"}) {
        QVERIFY(open("/a.html", 1, QStringLiteral("before-") + QLatin1String(key)));
        XInput::key(QString::fromLatin1(key));
        XInput::type(url("/c.html"));
        XInput::key(QStringLiteral("Return"));
        QVERIFY2(shows(3, QLatin1String(key)), key);
    }
}

void EndToEndKeysTest::keyShowsItsButtonPressed()
{
    m_server->setRoute("/long.html", TestHttpServer::shiftJisPage(longPage(1)));
    QVERIFY(start());
    QVERIFY(open("/long.html", 1, "page"));
    const struct {
        const char* key;
        C button;
    } rows[] = {
        {"Down", C::CmdDown},
        {"Up", C::CmdUp},
        {"5", C::Cmd5},
        {"numbersign", C::CmdR},
        {"space", C::Cmdi},
        {"Escape", C::CmdStop},
    };
    for (const auto& row : rows) {
        const QRect area = m_app->rect(row.button).adjusted(2, 2, -2, -2);
        const QImage up = RunningHandset::grab(area);
        // Sent without the usual pause after it: the look lasts a moment only.
        XInput::xdotool({QStringLiteral("key"), QString::fromLatin1(row.key)});
        QImage pressed;
        const bool seen = RunningHandset::waitFor(
            [&] {
                pressed = RunningHandset::grab(area);
                return Picture::differingPixels(pressed, up) > 0;
            },
            1000);
        RunningHandset::savePicture(pressed, QStringLiteral("keyShowsItsButtonPressed-") + QLatin1String(row.key));
        QVERIFY2(seen, row.key);
        QVERIFY2(RunningHandset::waitFor(
                     [&] { return Picture::differingPixels(RunningHandset::grab(area), up) == 0; }, 2000),
            row.key);
    }

    // The tooltip names the key.
    const int windowsBefore = m_app->windows().size();
    XInput::xdotool({QStringLiteral("mousemove"), QString::number(m_app->center(C::Cmdi).x()),
        QString::number(m_app->center(C::Cmdi).y())});
    QList<QRect> windows;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            windows = m_app->windows();
            return windows.size() > windowsBefore;
        },
        5000));
    for (const QRect& r : windows) {
        if (r.height() < 60 && r.top() >= m_app->rect(C::Cmdi).top())
            RunningHandset::savePicture(
                RunningHandset::grab(r.adjusted(-2, -2, 2, 2)), QStringLiteral("keyShowsItsButtonPressed-tooltip"));
    }
    XInput::parkPointer();
}

void EndToEndKeysTest::addressBoxKeepsItsKeys()
{
    m_server->setRoute(
        "/hub.html", TestHttpServer::shiftJisPage(longPage(1, "<a href=\"one.html\" accesskey=\"1\">1</a><br>")));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/p123.html", TestHttpServer::shiftJisPage(barPage(3)));
    QVERIFY(start());
    QVERIFY(open("/hub.html", 1, "hub"));
    m_app->click(C::RadScroll);
    const QImage before = settledScreen();
    const int allBefore = allFetches();

    // Digits, "*", "#", Space, Backspace and the arrows edit the address:
    // typed with a tail, the tail taken back, a digit put in before
    // ".html", then Enter goes there. The history is empty: Up and Down
    // leave the text as it is.
    m_app->click(C::CmbUrl);
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(url("/p12.html") + QStringLiteral("1*# 9"));
    keys(QStringLiteral("BackSpace BackSpace BackSpace BackSpace BackSpace"));
    keys(QStringLiteral("Left Left Left Left Left Up Down"));
    XInput::type(QStringLiteral("3"));
    QTest::qWait(kSecondEffectWait);
    save("typed");
    // Nothing reached the page or the keypad meanwhile.
    QCOMPARE(allFetches(), allBefore);
    QVERIFY(Picture::differingPixels(settledScreen(), before) == 0);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(3, "p123"));
    QTest::qWait(kSecondEffectWait);
    QCOMPARE(fetches("/p123.html"), 1);
    QCOMPARE(fetches("/one.html"), 0);
    QCOMPARE(allFetches(), allBefore + 1);
}

void EndToEndKeysTest::pageTextFieldKeepsItsKeys()
{
    // A search form: what is typed into its field goes with it.
    const QByteArray form = "<form action=\"" + url("/search.html").toLatin1()
        + "\"><input type=\"text\" name=\"q\" size=\"8\"></form><a href=\"one.html\" accesskey=\"1\">1</a>";
    m_server->setRoute("/form.html", TestHttpServer::shiftJisPage(barPage(1, form)));
    m_server->setRoute("/search.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(3)));
    QVERIFY(start());
    QVERIFY(open("/form.html", 1, "form"));

    // ↓ chooses the field (the first of the page's links and fields): typed
    // text goes there once the screen shows it chosen.
    const QImage unchosen = settledScreen();
    XInput::key(QStringLiteral("Down"));
    (void)RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), unchosen) > 0; }, 3000);
    XInput::type(QStringLiteral("12 3#x"));
    XInput::key(QStringLiteral("BackSpace"));
    save("typed");
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(2, "searched"));
    QTest::qWait(kSecondEffectWait);
    QByteArray asked;
    for (const auto& request : m_server->requests()) {
        if (request.path == "/search.html" && !isViewsOwn(request))
            asked = request.target;
    }
    QCOMPARE(asked, QByteArray("/search.html?q=12+3%23"));
    QCOMPARE(fetches("/one.html"), 0);
}

void EndToEndKeysTest::otherWindowsKeepTheirKeys()
{
    m_server->setRoute(
        "/hub.html", TestHttpServer::shiftJisPage(longPage(1, "<a href=\"one.html\" accesskey=\"1\">1</a><br>")));
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage(barPage(3)));
    m_server->setRoute("/mark.html", TestHttpServer::shiftJisPage(barPage(4)));
    // The main window right of the bookmark list, so that neither hides the other.
    QVERIFY(start({.bookmarkFile = url("/mark.html") + QStringLiteral(",mark\r\n"),
        .bookmarkListOpen = true,
        .settings = QStringLiteral("MainLeft=6000\n")}));
    const QRect list = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY2(!list.isEmpty(), "the bookmark list opened at start");
    m_app->activate();
    QVERIFY(open("/hub.html", 1, "hub"));
    m_app->click(C::RadScroll);
    const QImage before = settledScreen();
    const int allBefore = allFetches();

    // The list window active: its keys are its own.
    XInput::click(list.topLeft() + QPoint(16 + 40, 64 + 10));
    keys(QStringLiteral("1 Down Up F5 BackSpace asterisk"));
    QTest::qWait(kSecondEffectWait);
    save("list-active");
    QCOMPARE(allFetches(), allBefore);
    QVERIFY(Picture::differingPixels(settledScreen(), before) == 0);

    // Back in the main window, the same key is the dial key.
    m_app->activate();
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(3, "main-again"));
    QCOMPARE(fetches("/one.html"), 1);
}

void EndToEndKeysTest::slowFetchShowsTheIndicator()
{
    m_server->setRoute("/slow.html", TestHttpServer::shiftJisPage(barPage(5), 200, 6000));
    m_server->setRoute("/plain.html", TestHttpServer::shiftJisPage(barPage(1)));
    QVERIFY(start({.args = {url("/plain.html")}}));
    QVERIFY(shows(1, "plain"));
    QCOMPARE(greyLines(screen()), 0);

    typeAddress(url("/slow.html"));
    XInput::key(QStringLiteral("Return"));
    // "通信中…", its moving marks, the address and the seconds, in grey: no
    // page's black text, so the page rig never takes it for a page.
    QImage first;
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     first = screen();
                     return greyLines(first) >= 4;
                 },
                 3000),
        "the indicator shows");
    save("waiting");
    QCOMPARE(Picture::darkBands(first).size(), 0);
    const int linesAtFirst = greyLines(first);
    // It lives: the picture changes as the seconds pass.
    (void)RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), first) > 0; }, 3000);
    QVERIFY(Picture::differingPixels(screen(), first) > 0);

    // 停止 by its key (the focus is still in the address box) does not end
    // the wait, as the fetch goes on; after a few seconds the indicator
    // says so, in one line more.
    XInput::key(QStringLiteral("Escape"));
    QVERIFY2(RunningHandset::waitFor([&] { return greyLines(screen()) > linesAtFirst; }, 4000),
        "the indicator says the wait goes on");
    save("stopped");
    QVERIFY(shows(5, "page"));
    QCOMPARE(fetches("/slow.html"), 1);
    // Gone with the page: nothing on the screen but the page's two lines.
    const QImage page = settledScreen();
    save("after");
    QCOMPARE(barOf(page).length, 5);
    QCOMPARE(Picture::darkBands(page).size(), 2);
    QCOMPARE(greyLines(page), 0);

    // Gone when the error page comes instead.
    const QString nowhere = TestHttpServer::refusedUrl(QStringLiteral("/gone.html"));
    QVERIFY(!nowhere.isEmpty());
    typeAddress(nowhere);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return looksLikeErrorPage(screen()); }, kPageWait));
    const QImage error = settledScreen();
    save("error");
    QCOMPARE(greyLines(error), 0);
}

} // namespace

void EndToEndKeysTest::scrollModeChosenWithTheMouseHolds()
{
    // A page of links opens in link mode; スクロール chosen with the mouse
    // must hold: the arrow keys then scroll the screen, and the option stays.
    QByteArray links;
    for (int i = 0; i < 8; ++i)
        links += "<a href=\"l" + QByteArray::number(i) + ".html\">link</a><br>";
    m_server->setRoute("/links.html", TestHttpServer::shiftJisPage(longPage(1, links)));
    QVERIFY(start());
    QVERIFY(open("/links.html", 1, "links"));
    m_app->click(C::RadScroll);
    const QImage options = m_app->grab(C::RadScroll);
    const QImage top = settledScreen();
    for (int press = 1; press <= 3; ++press) {
        XInput::key(QStringLiteral("Down"));
        const QImage now = settledScreen();
        save(QStringLiteral("down-%1").arg(press));
        QVERIFY2(Picture::differingPixels(now, top) > 0, "the screen scrolled");
        QVERIFY2(Picture::differingPixels(m_app->grab(C::RadScroll), options) == 0, "スクロール is still chosen");
    }
    // Scrolled, not a link chosen: no link was followed.
    QCOMPARE(allFetches(), 1);
}

void EndToEndKeysTest::screenMovesByWholeLinesAndScreens()
{
    // A long page that ends in a wide bar, in scroll mode: each ↓ moves by
    // a whole line, so no line is ever cut at the screen's top edge;
    // PageDown moves several such lines at once, PageUp and Home come back
    // to the top, End shows the last line.
    m_server->setRoute(
        "/long.html", TestHttpServer::shiftJisPage(barPage(1, numberedLines(60) + sjis("■■■■■■■■"), false)));
    QVERIFY(start());
    QVERIFY(open("/long.html", 1, "top"));
    // The scroll bar at the right edge is not the page's.
    const auto page = [this] {
        const QImage s = settledScreen();
        return s.copy(0, 0, s.width() - 20, s.height());
    };
    const QImage top = page();
    QImage before = top;
    for (int press = 1; press <= 8; ++press) {
        XInput::key(QStringLiteral("Down"));
        const QImage now = page();
        save(QStringLiteral("down-%1").arg(press));
        QVERIFY2(Picture::differingPixels(now, before) > 0, qPrintable(QStringLiteral("↓ %1 moved").arg(press)));
        const auto bands = Picture::darkBands(now, 1);
        QVERIFY(!bands.isEmpty());
        QVERIFY2(bands.first().first > 0, qPrintable(QStringLiteral("↓ %1 cut the top line").arg(press)));
        before = now;
    }

    XInput::key(QStringLiteral("Home"));
    QVERIFY2(Picture::differingPixels(page(), top) == 0, "Home");
    XInput::key(QStringLiteral("Next")); // PageDown
    const QImage screenful = page();
    save(QStringLiteral("page-down"));
    QVERIFY(Picture::darkBands(screenful, 1).first().first > 0);
    XInput::key(QStringLiteral("Prior")); // PageUp
    QVERIFY2(Picture::differingPixels(page(), top) == 0, "PageUp");
    // PageDown moved as far as some number of ↓, and more than two.
    int downs = 0;
    for (int press = 1; press <= 15 && !downs; ++press) {
        XInput::key(QStringLiteral("Down"));
        if (Picture::differingPixels(page(), screenful) == 0)
            downs = press;
    }
    QVERIFY2(downs > 2, qPrintable(QStringLiteral("PageDown moved as %1 ↓").arg(downs)));

    XInput::key(QStringLiteral("End"));
    const QImage end = page();
    save(QStringLiteral("end"));
    const auto bands = Picture::darkBands(end, 1);
    QVERIFY(!bands.isEmpty());
    // The wide bar of eight squares is the last line on the screen.
    QVERIFY2(inkWidth(end, bands.last().first, bands.last().second) > end.width() / 2, "End shows the last line");
    QCOMPARE(allFetches(), 1);
}

void EndToEndKeysTest::modelMenuTicksTheModelInUse()
{
    // The check mark of the 機種 menu: on the model at start, then on the one
    // chosen. Read from the menu as it pops up: the row with the most ink
    // at its left edge.
    QVERIFY(start());
    const auto tickedRow = [this]() {
        const QList<QRect> before = m_app->windows();
        XInput::key(QStringLiteral("alt+t"));
        QRect menu;
        (void)RunningHandset::waitFor(
            [&] {
                for (const QRect& w : m_app->windows())
                    if (!before.contains(w) && w.height() > 40)
                        menu = w;
                return !menu.isEmpty();
            },
            5000);
        QTest::qWait(300); // drawn
        const QImage picture = RunningHandset::grab(menu);
        save(QStringLiteral("menu"));
        XInput::key(QStringLiteral("Escape"));
        int best = -1, bestInk = 0;
        for (int row = 0; row < 3 && !picture.isNull(); ++row) {
            const int top = picture.height() * row / 3;
            int ink = 0;
            for (int y = top; y < picture.height() * (row + 1) / 3; ++y)
                for (int x = 0; x < qMin(24, picture.width()); ++x) {
                    // Black ink, not the highlight of the row the menu opens on.
                    const QColor c = picture.pixelColor(x, y);
                    ink += (c.value() < 90 && qAbs(c.red() - c.blue()) < 30) ? 1 : 0;
                }
            if (ink > bestInk) {
                bestInk = ink;
                best = row;
            }
        }
        return best;
    };
    QCOMPARE(tickedRow(), 1); // P501i, the model of a first start
    XInput::key(QStringLiteral("alt+t"));
    XInput::key(QStringLiteral("n"));
    QTest::qWait(500);
    QCOMPARE(tickedRow(), 2); // N501i
}

ORVANE_E2E_MAIN(EndToEndKeysTest)

#include "EndToEndKeysTest.moc"
