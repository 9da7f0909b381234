// The page cycle as a user meets it on the real program and a real X
// display: forms sent with the keyboard, a link taken the moment a page
// appears, anchors, phone and mail links, pages reached through a redirect
// or with a query, a page that refreshes itself. Judged by the requests the
// local server logs (each page asked for once, by the program) and by the
// pixels of the screen.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;

using orvane::test::e2e::barPage;
using orvane::test::e2e::sjis;

namespace {

// After a page shows: time for anything that would come after it (a second
// request, a late navigation) to have come. Waited out whole.
constexpr int kAfterWait = 1500;
// A long page's scroll bar, left out when its bar is read.
constexpr int kScrollBar = 24;

class EndToEndPagesTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void formsSendToTheirAddress_data();
    void formsSendToTheirAddress();
    void linkTheMomentAPageAppearsIsConverted();
    void anchorsScrollWithoutAFetch();
    void phoneAndMailLinksAreNotFetched();
    void linksResolveAgainstWhereThePageWasFound();
    void refreshLeadsToItsPage();

private:
    bool open(const char* path, int barLength, const QString& name)
    {
        typeAddress(url(path));
        XInput::key(QStringLiteral("Return"));
        return shows(barLength, name);
    }
    // Every request the server saw, "METHOD target".
    QStringList asked() const
    {
        QStringList all;
        for (const auto& request : m_server->requests())
            all << QString::fromLatin1(request.method + ' ' + request.target);
        return all;
    }
};

void EndToEndPagesTest::formsSendToTheirAddress_data()
{
    QTest::addColumn<QByteArray>("form"); // the <form> tag
    QTest::addColumn<QByteArray>("sent"); // "METHOD target" the server must see once
    QTest::addColumn<QByteArray>("body"); // the POST's body
    QTest::newRow("relative action") << QByteArray("<form action=\"s\">") << QByteArray("GET /dir/s?q=%8ER%93c")
                                     << QByteArray();
    QTest::newRow("action from the root")
        << QByteArray("<form action=\"/s\">") << QByteArray("GET /s?q=%8ER%93c") << QByteArray();
    QTest::newRow("no action") << QByteArray("<form>") << QByteArray("GET /dir/form.html?q=%8ER%93c") << QByteArray();
    QTest::newRow("post") << QByteArray("<form method=\"post\" action=\"post\">") << QByteArray("POST /dir/post")
                          << QByteArray("q=%8ER%93c");
}

void EndToEndPagesTest::formsSendToTheirAddress()
{
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, body);
    // A field holding 山田, as a user would have typed it, chosen with ↓ and
    // sent with Enter (the link after it puts the keys in link mode).
    m_server->setRoute("/dir/form.html",
        TestHttpServer::shiftJisPage(barPage(
            1, form + sjis("<input type=\"text\" name=\"q\" value=\"山田\"></form><a href=\"other.html\">other</a>"))));
    const QByteArray target = sent.mid(sent.indexOf(' ') + 1);
    const QByteArray path = target.contains('?') ? target.left(target.indexOf('?')) : target;
    if (path != "/dir/form.html")
        m_server->setRoute(QString::fromLatin1(path), TestHttpServer::shiftJisPage(barPage(2)));
    QVERIFY(start());
    QVERIFY(open("/dir/form.html", 1, "form"));
    const QImage unchosen = screen();
    XInput::key(QStringLiteral("Down"));
    (void)RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), unchosen) > 0; }, 3000);
    XInput::key(QStringLiteral("Return"));
    if (path == "/dir/form.html")
        QVERIFY(RunningHandset::waitFor([&] { return asked().contains(QString::fromLatin1(sent)); }, 10000));
    else
        QVERIFY(shows(2, "sent"));
    QTest::qWait(kAfterWait);
    const QStringList all = asked();
    QCOMPARE(all.count(QString::fromLatin1(sent)), 1);
    // Nothing else but the form's page, once.
    QCOMPARE(all.count(QStringLiteral("GET /dir/form.html")), 1);
    QCOMPARE(all.size(), 2);
    if (!body.isEmpty()) {
        const auto request = m_server->requests().last();
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }
}

void EndToEndPagesTest::linkTheMomentAPageAppearsIsConverted()
{
    // An everyday correction: the key pressed as soon as the page shows.
    m_server->setRoute("/a.html", TestHttpServer::shiftJisPage(barPage(1, "<a href=\"b.html\" accesskey=\"1\">b</a>")));
    m_server->setRoute("/b.html", TestHttpServer::shiftJisPage(barPage(2, "<a href=\"a.html\" accesskey=\"1\">a</a>")));
    QVERIFY(start());
    QVERIFY(open("/a.html", 1, "a"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(2, "b-at-once"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(1, "a-at-once"));
    XInput::key(QStringLiteral("BackSpace")); // 戻る
    QVERIFY(shows(2, "back-at-once"));
    QTest::qWait(kAfterWait);
    // Every page converted (the bars above are the converted pages' squares)
    // and asked for once each time it was shown.
    QCOMPARE(asked(),
        (QStringList {QStringLiteral("GET /a.html"), QStringLiteral("GET /b.html"), QStringLiteral("GET /a.html"),
            QStringLiteral("GET /b.html")}));
}

void EndToEndPagesTest::anchorsScrollWithoutAFetch()
{
    QByteArray lines;
    for (int i = 0; i < 30; ++i)
        lines += "line<br>";
    const QByteArray anchored = lines + "<a name=\"b\"></a>" + sjis("■■■■■<br>") + lines;
    m_server->setRoute("/long.html",
        TestHttpServer::shiftJisPage(barPage(1,
            "<a href=\"#b\" accesskey=\"1\">to b</a><br>"
            "<a href=\"other.html#b\" accesskey=\"2\">other</a><br>"
                + anchored)));
    m_server->setRoute("/other.html", TestHttpServer::shiftJisPage(barPage(3, "<br>" + anchored)));
    QVERIFY(start());
    typeAddress(url("/long.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(1, "long", kScrollBar));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(5, "scrolled-to-b", kScrollBar));
    QTest::qWait(kAfterWait);
    QCOMPARE(asked(), QStringList {QStringLiteral("GET /long.html")});

    // Another page's anchor: that page, opened there.
    m_server->clearRequests();
    typeAddress(url("/long.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(shows(1, "long-again", kScrollBar));
    XInput::key(QStringLiteral("2"));
    QVERIFY(shows(5, "other-at-b", kScrollBar));
    QCOMPARE(asked(), (QStringList {QStringLiteral("GET /long.html"), QStringLiteral("GET /other.html")}));
}

void EndToEndPagesTest::phoneAndMailLinksAreNotFetched()
{
    // A desktop without a mail program: the opener fails and says so.
    QTemporaryDir bin;
    QVERIFY(orvane::test::e2e::writeFailingOpener(bin.path()));
    m_server->setRoute("/call.html",
        TestHttpServer::shiftJisPage(barPage(1,
            "<a href=\"tel:0312345678\" accesskey=\"1\">call</a><br>"
            "<a href=\"mailto:info@example.com\" accesskey=\"2\">mail</a>")));
    QVERIFY(start({.pathFirst = bin.path()}));
    QVERIFY(open("/call.html", 1, "call"));

    // By a click on the link (the second line of the screen), then by its key.
    const QRect shown = m_app->rect(C::WebBrowser);
    const auto lines = Picture::darkBands(screen());
    QVERIFY(lines.size() >= 3);
    const QString messages[] = {QStringLiteral("clicked"), QStringLiteral("key")};
    for (const QString& how : messages) {
        if (how == QLatin1String("clicked"))
            XInput::click(shown.topLeft() + QPoint(20, (lines[1].first + lines[1].second) / 2));
        else
            XInput::key(QStringLiteral("1"));
        const QRect number = m_app->findWindow(QStringLiteral("orvane"), 10000);
        QVERIFY2(!number.isEmpty(), qPrintable(QStringLiteral("a message with the number came up: ") + how));
        RunningHandset::savePicture(RunningHandset::grab(number.adjusted(-4, -30, 4, 4)),
            QStringLiteral("phoneAndMailLinksAreNotFetched-number-") + how);
        XInput::key(QStringLiteral("Return")); // closes it
        (void)RunningHandset::waitFor([&] { return m_app->findWindow(QStringLiteral("orvane"), 200).isEmpty(); }, 5000);
        m_app->activate();
    }

    XInput::key(QStringLiteral("2"));
    QVERIFY2(RunningHandset::waitFor([&] { return QFile::exists(bin.filePath(QStringLiteral("asked"))); }, 10000),
        "the opener was asked");
    QFile askedFile(bin.filePath(QStringLiteral("asked")));
    QVERIFY(askedFile.open(QIODevice::ReadOnly));
    QCOMPARE(askedFile.readAll().trimmed(), QByteArray("mailto:info@example.com"));
    const QRect message = m_app->findWindow(QStringLiteral("orvane"), 10000);
    QVERIFY2(!message.isEmpty(), "a message said the mail program did not open");
    RunningHandset::savePicture(
        RunningHandset::grab(message.adjusted(-4, -30, 4, 4)), QStringLiteral("phoneAndMailLinksAreNotFetched-mail"));
    // The page stays, and nothing was asked of the server for either link.
    QVERIFY(shows(1, "still-call"));
    QCOMPARE(asked(), QStringList {QStringLiteral("GET /call.html")});
}

void EndToEndPagesTest::linksResolveAgainstWhereThePageWasFound()
{
    TestHttpServer::Response moved;
    moved.redirectTo = QStringLiteral("/sub/rel.html");
    m_server->setRoute("/r1", moved);
    m_server->setRoute(
        "/sub/rel.html", TestHttpServer::shiftJisPage(barPage(1, "<a href=\"x.html\" accesskey=\"1\">x</a>")));
    m_server->setRoute(
        "/sub/q.html", TestHttpServer::shiftJisPage(barPage(3, "<a href=\"y.html\" accesskey=\"1\">y</a>")));
    m_server->setRoute("/sub/x.html", TestHttpServer::shiftJisPage(barPage(2)));
    m_server->setRoute("/sub/y.html", TestHttpServer::shiftJisPage(barPage(4)));
    QVERIFY(start());
    QVERIFY(open("/r1", 1, "redirected"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(2, "x-beside-it"));
    // A "/" in the query is no folder.
    QVERIFY(open("/sub/q.html?from=/a/b", 3, "with-query"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(4, "y-beside-it"));
    QTest::qWait(kAfterWait);
    QCOMPARE(asked(),
        (QStringList {QStringLiteral("GET /r1"), QStringLiteral("GET /sub/rel.html"), QStringLiteral("GET /sub/x.html"),
            QStringLiteral("GET /sub/q.html?from=/a/b"), QStringLiteral("GET /sub/y.html")}));
}

void EndToEndPagesTest::refreshLeadsToItsPage()
{
    m_server->setRoute("/dir/wait.html",
        TestHttpServer::shiftJisPage(barPage(1, "<meta http-equiv=\"refresh\" content=\"1;url=p5.html\">")));
    m_server->setRoute("/dir/p5.html", TestHttpServer::shiftJisPage(barPage(5)));
    QVERIFY(start());
    QVERIFY(open("/dir/wait.html", 1, "waiting"));
    QVERIFY(shows(5, "refreshed"));
    QTest::qWait(kAfterWait);
    QCOMPARE(asked(), (QStringList {QStringLiteral("GET /dir/wait.html"), QStringLiteral("GET /dir/p5.html")}));
}

} // namespace

ORVANE_E2E_MAIN(EndToEndPagesTest)
#include "EndToEndPagesTest.moc"
