// The bookmark list of the real program on a real X display: two running
// copies saving the same file, messages over the list, a minimised list
// called back, a file saved by a Linux editor, the list's own keys, and a
// remembered place off every screen. Judged by the file, the requests, and
// the windows as the window manager has them.

#include "support/EndToEndSupport.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;
using orvane::test::readFile;
using orvane::test::writeFile;

namespace {

// The list's client area in pixels, from its layout in twips.
QPoint inList(const QRect& list, int twipsX, int twipsY)
{
    return list.topLeft() + QPoint(twipsX / 15, twipsY / 15);
}
// 取得 (2640 + 120, 120 + 120 twips, 735 x 375), its middle.
QPoint getButton(const QRect& list)
{
    return inList(list, 2760 + 367, 240 + 187);
}
// 追加 (120 + 120, 120 + 120 twips, 735 x 375), its middle.
QPoint addButton(const QRect& list)
{
    return inList(list, 240 + 367, 240 + 187);
}
// The first row of the tree (at 240, 960 twips), and the rows below it.
QPoint row(const QRect& list, int index)
{
    return inList(list, 240 + 600, 960 + 120) + QPoint(0, index * 18);
}

// How many of the list's first rows show an entry's text.
int listedRows(const QRect& list)
{
    int rows = 0;
    for (int i = 0; i < 6; ++i) {
        const QImage strip = RunningHandset::grab(QRect(row(list, i) - QPoint(16, 6), QSize(150, 12)));
        int dark = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                dark += Picture::isDark(strip.pixel(x, y)) ? 1 : 0;
        rows += dark > 5 ? 1 : 0;
    }
    return rows;
}

class EndToEndBookmarksTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoCopiesKeepEachOthersSaves();
    void messageComesUpOverTheList();
    void bookmarkButtonBringsBackAMinimisedList();
    void linuxLineEndsEnterAndDelete();
    void listPlaceOffEveryScreenIsBroughtBack();
    void tooltipShowsTitleAndAddressWhole();
    void lockThatIsAFolderIsToldAtOnce();
    void pagesAreKeptByTheirTitleAndTheAddressFetched();

private:
    std::unique_ptr<RunningHandset> startIn(const QString& folder, const QString& settings);
    void typeAddress(RunningHandset& app, const QString& address);

    QTemporaryDir m_folder;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<RunningHandset> m_a;
    std::unique_ptr<RunningHandset> m_b;
};

void EndToEndBookmarksTest::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

void EndToEndBookmarksTest::cleanup()
{
    for (auto* app : {m_a.get(), m_b.get()}) {
        if (app && QTest::currentTestFailed()) {
            RunningHandset::savePicture(RunningHandset::grab(QGuiApplication::primaryScreen()->geometry()),
                QString::fromLatin1(QTest::currentTestFunction()) + "-failed");
            qWarning().noquote() << "orvane's output:\n" << app->log();
        }
    }
    m_b.reset();
    m_a.reset();
    m_server.reset();
}

std::unique_ptr<RunningHandset> EndToEndBookmarksTest::startIn(const QString& folder, const QString& settings)
{
    RunningHandset::Options options;
    options.folder = folder;
    options.bookmarkListOpen = true;
    options.settings = settings;
    auto app = std::make_unique<RunningHandset>(options);
    if (!app->error().isEmpty()) {
        qWarning().noquote() << app->error();
        return nullptr;
    }
    XInput::parkPointer();
    return app;
}

void EndToEndBookmarksTest::typeAddress(RunningHandset& app, const QString& address)
{
    app.activate();
    app.click(C::CmbUrl);
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(address);
}

void EndToEndBookmarksTest::twoCopiesKeepEachOthersSaves()
{
    // Two copies in one folder, say to compare two models, each list open.
    QVERIFY(writeFile(m_folder.filePath("bookmark.dat"), "http://h/a.html,a\r\n"));
    m_a = startIn(m_folder.path(), "MainLeft=4500\nListLeft=300\nListTop=300\n");
    QVERIFY(m_a);
    const QRect listA = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!listA.isEmpty());
    m_b = startIn(m_folder.path(), "MainLeft=12000\nListLeft=8200\nListTop=300\n");
    QVERIFY(m_b);
    const QRect listB = m_b->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!listB.isEmpty());
    const QString file = m_folder.filePath("bookmark.dat");

    typeAddress(*m_a, QStringLiteral("http://h/b.html"));
    XInput::click(getButton(listA));
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file).contains("b.html"); }, 10000));

    typeAddress(*m_b, QStringLiteral("http://h/c.html"));
    XInput::click(getButton(listB));
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file).contains("c.html"); }, 10000));
    QCOMPARE(readFile(file),
        QByteArray("http://h/a.html,a\r\nhttp://h/b.html,http://h/b.html\r\nhttp://h/c.html,http://h/c.html\r\n"));

    // B's list shows what it saved: the three entries.
    (void)RunningHandset::waitFor([&] { return listedRows(listB) == 3; }, 5000);
    const QImage shownB = RunningHandset::grab(QRect(row(listB, 0) - QPoint(16, 9), QSize(150, 5 * 18)));
    RunningHandset::savePicture(shownB, "twoCopiesKeepEachOthersSaves-listB");
    QCOMPARE(listedRows(listB), 3);

    // And A, saving again, keeps B's entry.
    typeAddress(*m_a, QStringLiteral("http://h/d.html"));
    XInput::click(getButton(listA));
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file).contains("d.html"); }, 10000));
    const QByteArray last = readFile(file);
    for (const char* name : {"a.html", "b.html", "c.html", "d.html"})
        QVERIFY2(last.contains(name), name);
    QVERIFY(!QFile::exists(file + ".lock"));
}

void EndToEndBookmarksTest::pagesAreKeptByTheirTitleAndTheAddressFetched()
{
    using orvane::test::e2e::barOf;
    using orvane::test::e2e::barPage;
    using orvane::test::e2e::sjis;
    // The top page leads to its weather page by a root-relative link on
    // the dial key 1; the weather and rain pages have titles, the top none.
    const auto titled = [](const char* title, int bar) {
        QByteArray squares;
        for (int i = 0; i < bar; ++i)
            squares += "■";
        return sjis("<html><head><title>") + sjis(title) + sjis("</title></head><body>") + sjis(squares.constData())
            + sjis("<br>x</body></html>");
    };
    m_server->setRoute("/top.html",
        TestHttpServer::shiftJisPage(barPage(1, "<a href=\"/sub/weather.html\" accesskey=\"1\">weather</a>")));
    m_server->setRoute("/sub/weather.html", TestHttpServer::shiftJisPage(titled("天気 &amp; 予報", 2)));
    m_server->setRoute("/sub/rain.html", TestHttpServer::shiftJisPage(titled("雨", 3)));
    m_a = startIn(m_folder.path(), "MainLeft=6000\nListLeft=300\nListTop=300\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    const auto shows = [&](int bar) {
        return RunningHandset::waitFor([&] { return barOf(m_a->grab(C::WebBrowser)).length == bar; }, 20000);
    };
    const QString file = m_folder.filePath("bookmark.dat");
    const QByteArray host = m_server->url(QString()).toLatin1();

    typeAddress(*m_a, m_server->url(QStringLiteral("/top.html")));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(1));
    m_a->click(C::WebBrowser);
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(2));
    // One slash after the host, in the request as in what is kept.
    QCOMPARE(m_server->requestCount(QStringLiteral("/sub/weather.html")), 1);
    QCOMPARE(m_server->requestCount(QStringLiteral("//sub/weather.html")), 0);

    // 追加 comes up with the page's address and title: OK keeps them.
    XInput::click(addButton(list));
    const QRect entry = m_a->findWindow(QStringLiteral("Url"));
    QVERIFY(!entry.isEmpty());
    RunningHandset::savePicture(RunningHandset::grab(entry), QStringLiteral("pagesAreKeptByTheirTitle-add"));
    XInput::click(entry.topLeft() + QPoint((4080 + 547) / 15, (1080 + 187) / 15));
    const QByteArray weather = host + "/sub/weather.html," + sjis("天気 & 予報") + "\r\n";
    QVERIFY2(RunningHandset::waitFor([&] { return readFile(file) == weather; }, 10000), readFile(file).constData());

    // 取得 keeps a page by its title; a page without one by its address.
    typeAddress(*m_a, m_server->url(QStringLiteral("/sub/rain.html")));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(3));
    XInput::click(getButton(list));
    const QByteArray rain = host + "/sub/rain.html," + sjis("雨") + "\r\n";
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file) == weather + rain; }, 10000));
    typeAddress(*m_a, m_server->url(QStringLiteral("/top.html")));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(1));
    XInput::click(getButton(list));
    const QByteArray top = host + "/top.html," + host + "/top.html\r\n";
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file) == weather + rain + top; }, 10000));
}

void EndToEndBookmarksTest::lockThatIsAFolderIsToldAtOnce()
{
    // A folder left where the save's lock goes: 取得 says so at once (no
    // wait for a copy that does not exist) and the file is kept; once the
    // folder is gone the next 取得 saves. An address holding "<b>" is told
    // of as it is (the pictures are kept for a person to read).
    QVERIFY(writeFile(m_folder.filePath("bookmark.dat"), "http://h/a.html,a\r\n"));
    QVERIFY(QDir(m_folder.path()).mkdir("bookmark.dat.lock"));
    m_a = startIn(m_folder.path(), "MainLeft=6000\nListLeft=300\nListTop=300\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    const QString file = m_folder.filePath("bookmark.dat");
    // The window that came up, over the list, after `before`.
    const auto messageAfter = [&](const QList<QRect>& before) {
        QRect message;
        (void)RunningHandset::waitFor(
            [&] {
                const QList<QRect> now = m_a->windowsBottomToTop();
                if (now.size() <= before.size())
                    return false;
                message = now.last();
                return true;
            },
            3000);
        return message;
    };

    typeAddress(*m_a, QStringLiteral("http://h/<b>x</b>"));
    QList<QRect> before = m_a->windowsBottomToTop();
    XInput::click(getButton(list));
    QRect message = messageAfter(before);
    QVERIFY2(!message.isEmpty(), "a message within 3 s");
    RunningHandset::savePicture(
        RunningHandset::grab(message.adjusted(-4, -30, 4, 4)), QStringLiteral("lockThatIsAFolderIsToldAtOnce-lock"));
    QCOMPARE(readFile(file), QByteArray("http://h/a.html,a\r\n"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return m_a->windowsBottomToTop().size() == before.size(); }, 5000));

    QVERIFY(QDir(m_folder.path()).rmdir("bookmark.dat.lock"));
    XInput::click(getButton(list));
    QVERIFY(RunningHandset::waitFor([&] { return readFile(file).contains("<b>x</b>"); }, 10000));
    // Once more: the address is there already, and the message names it.
    before = m_a->windowsBottomToTop();
    XInput::click(getButton(list));
    message = messageAfter(before);
    QVERIFY2(!message.isEmpty(), "a message that the address is there");
    RunningHandset::savePicture(RunningHandset::grab(message.adjusted(-4, -30, 4, 4)),
        QStringLiteral("lockThatIsAFolderIsToldAtOnce-duplicate"));
}

void EndToEndBookmarksTest::messageComesUpOverTheList()
{
    // A folder where the file should be: the list cannot read it and says so.
    QVERIFY(QDir(m_folder.path()).mkdir("bookmark.dat"));
    m_a = startIn(m_folder.path(), "MainLeft=6000\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    QList<QRect> stack;
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     stack = m_a->windowsBottomToTop();
                     return stack.size() >= 3;
                 },
                 10000),
        "the main window, the list and a message");
    // The message (neither the main window nor the list), once the window
    // manager has stacked and placed it: the same twice running.
    const auto messageAt = [&] {
        qsizetype at = -1;
        for (qsizetype i = 0; i < stack.size(); ++i) {
            if (stack[i] != list && stack[i] != m_a->frame())
                at = i;
        }
        return at;
    };
    (void)RunningHandset::waitFor(
        [&] {
            const QList<QRect> last = std::exchange(stack, m_a->windowsBottomToTop());
            return stack == last && messageAt() > stack.indexOf(list);
        },
        5000);
    RunningHandset::savePicture(
        RunningHandset::grab(QGuiApplication::primaryScreen()->geometry()), "messageComesUpOverTheList");
    stack = m_a->windowsBottomToTop();
    // The message stacked above the list.
    const qsizetype message = messageAt();
    QVERIFY2(message > stack.indexOf(list), "the message is over the list");
    const QRect top = stack[message];
    // Whole: on the screen, and no window of ours over any part of it.
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(top));
    for (qsizetype i = message + 1; i < stack.size(); ++i)
        QVERIFY2(!stack[i].intersects(top), "a window over the message");
    QVERIFY(top.intersects(list));
}

void EndToEndBookmarksTest::bookmarkButtonBringsBackAMinimisedList()
{
    m_a = startIn(m_folder.path(), "MainLeft=6000\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    m_a->minimise(list);
    QVERIFY2(RunningHandset::waitFor([&] { return !m_a->windows().contains(list); }, 5000), "minimised");
    m_a->activate();
    m_a->click(C::CmdList);
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     const QList<QRect> stack = m_a->windowsBottomToTop();
                     return !stack.isEmpty() && stack.last() == list;
                 },
                 5000),
        "the list is back, on top");
}

void EndToEndBookmarksTest::linuxLineEndsEnterAndDelete()
{
    m_server->setRoute("/one.html", TestHttpServer::shiftJisPage("<html><body>one</body></html>"));
    const QByteArray base = m_server->url(QStringLiteral("/")).toLatin1();
    // As a Linux editor saves it: LF alone.
    QVERIFY(writeFile(m_folder.filePath("bookmark.dat"),
        base + "one.html,one\n" + base + "two.html,two\n" + base + "three.html,three\n"));
    m_a = startIn(m_folder.path(), "MainLeft=6000\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    const QImage rows = RunningHandset::grab(QRect(row(list, 0) - QPoint(16, 9), QSize(150, 5 * 18)));
    RunningHandset::savePicture(rows, "linuxLineEndsEnterAndDelete-list");
    QCOMPARE(listedRows(list), 3);

    // The second entry, deleted by the Delete key.
    XInput::click(row(list, 1));
    XInput::key(QStringLiteral("Delete"));
    QVERIFY(
        RunningHandset::waitFor([&] { return !readFile(m_folder.filePath("bookmark.dat")).contains("two"); }, 5000));
    QCOMPARE(readFile(m_folder.filePath("bookmark.dat")), base + "one.html,one\r\n" + base + "three.html,three\r\n");

    // The first, opened by Enter.
    XInput::click(row(list, 0));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return m_server->requestCount(QStringLiteral("/one.html")) > 0; }, 10000));
}

void EndToEndBookmarksTest::listPlaceOffEveryScreenIsBroughtBack()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const char* place : {"ListLeft=99999999\nListTop=99999999\n", "ListLeft=-50000\nListTop=-3000\n"}) {
        m_a = startIn(m_folder.path(), QStringLiteral("MainLeft=6000\n") + QLatin1String(place));
        QVERIFY(m_a);
        const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
        QVERIFY2(!list.isEmpty() && screen.contains(list), place);
        m_a.reset();
    }
}

void EndToEndBookmarksTest::tooltipShowsTitleAndAddressWhole()
{
    const QByteArray address = "http://example.invalid/a/rather/long/path/to/a/page/deep/inside/the/site/index.html";
    QVERIFY(writeFile(m_folder.filePath("bookmark.dat"),
        address + ",A title long enough to be cut with an ellipsis in the list\r\n"));
    m_a = startIn(m_folder.path(), "MainLeft=6000\n");
    QVERIFY(m_a);
    const QRect list = m_a->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    // Tooltips come in the active window: a click in the list's empty part.
    XInput::click(row(list, 12));
    // The window manager makes it active a moment later; nothing here shows when.
    QTest::qWait(300);
    const QList<QRect> before = m_a->windows();
    const QPoint over = row(list, 0);
    XInput::xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    QRect tip;
    QVERIFY2(RunningHandset::waitFor(
                 [&] {
                     for (const QRect& r : m_a->windows()) {
                         if (!before.contains(r) && r.width() > 1)
                             tip = r;
                     }
                     return !tip.isEmpty();
                 },
                 5000),
        "a tooltip came up");
    // Drawn: its lines of text on it.
    (void)RunningHandset::waitFor([&] { return Picture::darkBands(RunningHandset::grab(tip), 3).size() >= 2; }, 5000);
    RunningHandset::savePicture(RunningHandset::grab(tip), "tooltipShowsTitleAndAddressWhole");
    // Two lines, wider than the list itself: nothing cut.
    QVERIFY(tip.width() > list.width());
    QVERIFY(Picture::darkBands(RunningHandset::grab(tip), 3).size() >= 2);
}

} // namespace

ORVANE_E2E_MAIN(EndToEndBookmarksTest)

#include "EndToEndBookmarksTest.moc"
