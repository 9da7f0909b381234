// The dot screen on its own: pictures in two tones (an animation's frames
// kept for the model that played them) within their bounds, whatever a
// hostile GIF claims; pictures asked for by the pages' rule and with the
// model's identity, and decoded while the window goes on answering; and the
// keys: links selected in turn and followed to their absolute address,
// whole-line scrolling.

#include "pipeline/DotScreen.h"
#include "pipeline/DotPictures.h"
#include "support/FileOpens.h"
#include "support/GuiTest.h"
#include "support/MadeGif.h"
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using orvane::test::FileOpens;
using orvane::test::MadeGif;
using orvane::test::TestHttpServer;
namespace dots = orvane::dots;

namespace {

// Two frames of one dot, black then white, a tenth of a second each.
const QByteArray kBlinkingDot = QByteArray::fromHex("474946383961010001008000000000"
                                                    "00ffffff"
                                                    "21f90400 0a000000"
                                                    "2c0000000001000100 00"
                                                    "0202440100"
                                                    "21f90400 0a000000"
                                                    "2c0000000001000100 00"
                                                    "02024c0100"
                                                    "3b");

bool darkAt(const QImage& mono, int x, int y)
{
    return qGray(mono.color(mono.pixelIndex(x, y))) < 128;
}

// A GIF's canvas, or -1 x -1 for none.
QSize canvasOf(const QByteArray& gif)
{
    return dots::gifCanvas(gif).value_or(QSize(-1, -1));
}

TestHttpServer::Response gifAnswer(const QByteArray& gif, int delayMs = 0)
{
    TestHttpServer::Response r;
    r.headers = {{"Content-Type", "image/gif"}};
    r.body = gif;
    r.delayMs = delayMs;
    return r;
}

// The longest the event loop went without turning while `done` did not hold
// (or until the time was up): how long a key would have waited.
int longestStall(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    (void)QTest::qWaitFor(done, timeoutMs);
    return int(std::max(longest, clock.elapsed() - last));
}

} // namespace

class DotScreenTest : public QObject {
    Q_OBJECT

private slots:
    void picturesComeInTwoTones()
    {
        QCOMPARE(MadeGif {.frames = 2}.bytes(), kBlinkingDot);
        const dots::TwoTonePicture blinking = dots::twoTonePicture(kBlinkingDot, true, true);
        QVERIFY(blinking.shown());
        QCOMPARE(blinking.size, QSize(1, 1));
        QCOMPARE(blinking.bytes, std::size_t(kBlinkingDot.size()));
        QCOMPARE(blinking.frames.size(), 2);
        QCOMPARE(blinking.frames[0].format(), QImage::Format_Mono);
        QVERIFY(darkAt(blinking.frames[0], 0, 0));
        QVERIFY(!darkAt(blinking.frames[1], 0, 0));
        QCOMPARE(blinking.delays, (QList<int> {100, 100}));
        // The other models showed the first frame only.
        const dots::TwoTonePicture first = dots::twoTonePicture(kBlinkingDot, false, false);
        QCOMPARE(first.frames.size(), 1);
        QCOMPARE(first.frames[0].size(), QSize(1, 1));
        QVERIFY(darkAt(first.frames[0], 0, 0));
        // No GIF, no picture: its alt text shows instead.
        QVERIFY(!dots::twoTonePicture(QByteArray::fromHex("ffd8ffe000104a464946"), false, false).shown());
        QVERIFY(!dots::twoTonePicture("GIF89a", true, true).shown());
        QVERIFY(!dots::twoTonePicture(kBlinkingDot.left(20), true, true).shown());
    }

    void theCanvasComesFromTheHeader()
    {
        // The attack's GIF: a 5000 x 5000 logical screen over frames of one
        // dot. The image reader's own size believes the frames, but its
        // decoder draws each frame on the whole screen: the header tells.
        const QByteArray attack = MadeGif {.screenWidth = 5000, .screenHeight = 5000, .frames = 300}.bytes();
        QVERIFY(attack.size() > 6800 && attack.size() < 7000); // 6.9 KB, as the attack's was
        QCOMPARE(canvasOf(attack), QSize(5000, 5000));
        QBuffer device;
        device.setData(attack);
        QVERIFY(device.open(QIODevice::ReadOnly));
        qInfo("the image reader's size of the attack's GIF: %dx%d", QImageReader(&device, "GIF").size().width(),
            QImageReader(&device, "GIF").size().height());
        // No logical screen: the first frame's extent, as the decoder takes it.
        QCOMPARE(
            canvasOf(MadeGif {.screenWidth = 0, .screenHeight = 0, .frame = {10, 20, 30, 40}}.bytes()), QSize(40, 60));
        // A frame reaching beyond the screen: the larger on each side.
        QCOMPARE(canvasOf(MadeGif {.screenWidth = 16, .screenHeight = 16, .frame = {0, 3000, 1, 1}}.bytes()),
            QSize(16, 3001));
        // Extensions before the first frame are skipped; no frame, no canvas.
        QByteArray withComment = MadeGif {.screenWidth = 7, .screenHeight = 9}.bytes();
        withComment.insert(19, QByteArray::fromHex("21fe0568656c6c6f00"));
        QCOMPARE(canvasOf(withComment), QSize(7, 9));
        QCOMPARE(canvasOf(MadeGif {.frames = 0}.bytes()), QSize(-1, -1));
        QCOMPARE(canvasOf(withComment.left(22)), QSize(-1, -1));
        QCOMPARE(canvasOf("GIF89a\x01"), QSize(-1, -1));
    }

    void hostileGifsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<bool>("animate"); // the P501i
        QTest::addColumn<bool>("shown"); // else its alt text
        QTest::addColumn<int>("frames"); // kept
        QTest::addColumn<QSize>("size");
        const auto row = [](const char* name, const MadeGif& gif, bool animate, bool shown, int frames, QSize size) {
            QTest::newRow(name) << gif.bytes() << animate << shown << frames << size;
        };
        row("the attack: 5000 x 5000, 300 frames", {.screenWidth = 5000, .screenHeight = 5000, .frames = 300}, true,
            false, 0, {});
        row("a huge canvas, one frame", {.screenWidth = 5000, .screenHeight = 5000}, true, false, 0, {});
        row("a huge canvas on the other models", {.screenWidth = 5000, .screenHeight = 5000, .frames = 200}, false,
            false, 0, {});
        row("no screen, a huge first frame", {.screenWidth = 0, .screenHeight = 0, .frame = {0, 0, 4000, 4000}}, true,
            false, 0, {});
        row("a frame placed far off", {.screenWidth = 16, .screenHeight = 16, .frame = {4000, 0, 1, 1}}, true, false, 0,
            {});
        row("one dot over the bound", {.screenWidth = 1025, .screenHeight = 1}, true, false, 0, {});
        row("the largest canvas", {.screenWidth = 1024, .screenHeight = 1024}, true, true, 1, {1024, 1024});
        row("the largest canvas, many frames", {.screenWidth = 1024, .screenHeight = 1024, .frames = 200}, true, true,
            1, {1024, 1024});
        row("many frames, a small canvas", {.screenWidth = 16, .screenHeight = 16, .frames = 200}, true, true, 200,
            {16, 16});
        row("more frames than the handset played",
            {.screenWidth = 16, .screenHeight = 16, .frames = 300, .delays = false}, true, true, dots::kMaxFrames,
            {16, 16});
        row("many frames on the other models", {.screenWidth = 16, .screenHeight = 16, .frames = 200}, false, true, 1,
            {16, 16});
        // Over the 5 KB the handset held: the page ends before it, so it
        // counts, but nothing of it is decoded.
        row("more bytes than the handset held", {.screenWidth = 16, .screenHeight = 16, .frames = 300}, true, true, 0,
            {16, 16});
    }

    void hostileGifsAreBounded()
    {
        QFETCH(QByteArray, gif);
        QFETCH(bool, animate);
        QFETCH(bool, shown);
        QFETCH(int, frames);
        QFETCH(QSize, size);
        QVERIFY(gif.size() < 8 * 1024);
        dots::FrameBudget page;
        const dots::TwoTonePicture picture = dots::twoTonePicture(gif, animate, animate, &page);
        QCOMPARE(picture.shown(), shown);
        QCOMPARE(picture.frames.size(), frames);
        QCOMPARE(picture.delays.size(), frames);
        QCOMPARE(picture.size, size);
        QCOMPARE(picture.bytes, std::size_t(gif.size()));
        for (const QImage& frame : picture.frames) {
            QCOMPARE(frame.format(), QImage::Format_Mono);
            QCOMPARE(frame.size(), size);
        }
        // What it keeps is within the picture's bound, and taken from the page's.
        QVERIFY(picture.frameBytes() <= dots::kPictureFrameBytes);
        QCOMPARE(page.left(), dots::kPageFrameBytes - picture.frameBytes());
    }

    void aPageHasOneBudgetForItsPictures()
    {
        const QByteArray large = MadeGif {.screenWidth = 1024, .screenHeight = 1024}.bytes();
        const qsizetype largeBytes = 1024 / 8 * 1024;
        dots::FrameBudget page(2 * largeBytes + 100);
        QCOMPARE(dots::twoTonePicture(large, true, true, &page).frameBytes(), largeBytes);
        QCOMPARE(dots::twoTonePicture(large, true, true, &page).frameBytes(), largeBytes);
        QCOMPARE(page.left(), 100);
        // The third's first frame does not fit: its alt text.
        QVERIFY(!dots::twoTonePicture(large, true, true, &page).shown());
        QCOMPARE(page.left(), 100);
        // An animation that does not fit whole keeps its first frame, and
        // gives back what its other frames had taken.
        const dots::TwoTonePicture blinking = dots::twoTonePicture(
            MadeGif {.screenWidth = 32, .screenHeight = 4, .frames = 30}.bytes(), true, true, &page);
        QCOMPARE(blinking.frames.size(), 1);
        QCOMPARE(page.left(), 100 - 16);
        // The page gone: nothing more is decoded for it.
        page.cancel();
        QVERIFY(!dots::twoTonePicture(kBlinkingDot, true, true, &page).shown());
    }

    void picturesFollowThePagesRule()
    {
        // A file of ours, watched for opens, that a web page names as its
        // picture, beside addresses no picture is fetched from.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString secret = scratch.filePath(QStringLiteral("secret.gif"));
        QVERIFY(orvane::test::writeFile(secret, MadeGif {.screenWidth = 8, .screenHeight = 8}.bytes()));
        FileOpens opens(secret);
        QVERIFY(opens.watching());
        TestHttpServer server;
        QVERIFY(server.listen());
        server.setRoute(QStringLiteral("/web.gif"), gifAnswer(kBlinkingDot));
        const QByteArray local = QUrl::fromLocalFile(secret).toEncoded();
        const QByteArray page = "<img src=\"" + local + "\" alt=\"one\"><img src=\"FILE://" + local.mid(7)
            + "\" alt=\"two\"><img src=\"ftp://127.0.0.1/x.gif\" alt=\"three\">"
              "<img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUQAOw==\" alt=\"four\">"
              "<img src=\"/web.gif\" alt=\"five\">";
        DotScreen screen;
        screen.setScreen(96, 108, true);
        screen.showPage(page, server.url(QStringLiteral("/i/top.html")).toStdString());

        // Only the web picture is asked for, and drawn; the others show
        // their alt text, and the file is never opened.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.picturesPending(), 5000);
        QCOMPARE(screen.layout().pictures.size(), std::size_t(1));
        QVERIFY(screen.layout().pictures[0].src == "/web.gif");
        QCOMPARE(server.requests().size(), 1);
        QTest::qWait(300);
        QCOMPARE(opens.count(), 0);
        QVERIFY(!screen.pictures().value(QString::fromLatin1(local)).shown());

        // A local page the user opened: its local picture is read and drawn
        // (which also proves that the watch sees the file opened).
        screen.showPage("<img src=\"secret.gif\" alt=\"one\">",
            QUrl::fromLocalFile(scratch.filePath(QStringLiteral("page.html"))).toString().toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(screen.layout().pictures.size(), std::size_t(1), 5000);
        QCOMPARE(screen.layout().pictures[0].width, 8);
        QVERIFY(opens.count() > 0);
    }

    void pictureRequestsCarryTheModelsIdentity()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.setRoute(QStringLiteral("/dot.gif"), gifAnswer(kBlinkingDot));
        DotScreen screen;
        screen.setScreen(96, 72, false);
        for (const QByteArray& agent : {QByteArray("DoCoMo/1.0/N501i"), QByteArray("DoCoMo/1.0/P501i")}) {
            server.clearRequests();
            screen.setUserAgent(agent);
            screen.showPage("<img src=\"/dot.gif\">", server.url(QStringLiteral("/i/top.html")).toStdString());
            QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QStringLiteral("/dot.gif")), 1, 5000);
            QCOMPARE(server.requests().at(0).header("User-Agent"), agent);
        }
    }

    void hostilePicturesLeaveTheWindowFree()
    {
        // Three of the attack's GIFs and three that stay within the canvas
        // but have more frames than the budget: the window's thread never
        // stops for long while they come and are decoded, and what is kept
        // is bounded.
        TestHttpServer server;
        QVERIFY(server.listen());
        QByteArray page;
        for (int k = 0; k < 3; ++k) {
            const QString attack = QStringLiteral("/attack%1.gif").arg(k);
            const QString heavy = QStringLiteral("/heavy%1.gif").arg(k);
            server.setRoute(
                attack, gifAnswer(MadeGif {.screenWidth = 5000, .screenHeight = 5000, .frames = 300}.bytes()));
            server.setRoute(
                heavy, gifAnswer(MadeGif {.screenWidth = 1024, .screenHeight = 1024, .frames = 200}.bytes()));
            page += "<img src=\"" + attack.toLatin1() + "\" alt=\"a\"><img src=\"" + heavy.toLatin1() + "\" alt=\"h\">";
        }
        DotScreen screen;
        screen.setScreen(96, 108, true);
        screen.resize(300, 300);
        screen.show();
        QElapsedTimer clock;
        clock.start();
        screen.showPage(page, server.url(QStringLiteral("/i/top.html")).toStdString());
        const int stall = longestStall([&] { return !screen.picturesPending(); }, 20000);
        QVERIFY(!screen.picturesPending());
        qInfo("pictures came in %lld ms; the event loop stopped at most %d ms", clock.elapsed(), stall);
        // Generous: decoded on the window's thread, the attack's GIFs alone
        // held it for a minute.
        QVERIFY2(stall < 1000, qPrintable(QString::number(stall)));

        qsizetype kept = 0;
        int shown = 0;
        for (const dots::TwoTonePicture& picture : screen.pictures()) {
            kept += picture.frameBytes();
            shown += picture.shown() ? 1 : 0;
            QVERIFY(picture.frames.size() <= 1);
        }
        QCOMPARE(shown, 3);
        QVERIFY(kept <= dots::kPageFrameBytes);
        QCOMPARE(kept, 3 * 1024 / 8 * 1024);
    }

    void picturesOfAPageLeftAreDropped()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.setRoute(QStringLiteral("/slow.gif"), gifAnswer(kBlinkingDot, 400));
        DotScreen screen;
        screen.setScreen(96, 108, true);
        screen.showPage("<img src=\"/slow.gif\" alt=\"s\">", server.url(QStringLiteral("/a.html")).toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QStringLiteral("/slow.gif")), 1, 5000);
        QVERIFY(screen.picturesPending());
        screen.showPage("no pictures", server.url(QStringLiteral("/b.html")).toStdString());
        QVERIFY(!screen.picturesPending());
        QTest::qWait(1000);
        QVERIFY(screen.pictures().isEmpty());
        QVERIFY(screen.layout().pictures.empty());
    }

    void keysMoveTheSelectionAndTheScreen()
    {
        DotScreen screen;
        screen.setScreen(96, 72, false);
        QByteArray page = "<a href=\"a.html\">a</a><br><a href=\"/b.html\" accesskey=\"2\">b</a><br>";
        for (int k = 0; k < 20; ++k)
            page += "line " + QByteArray::number(k) + "<br>";
        page += "<a href=\"http://other.example/c.html\">c</a>";
        screen.showPage(page, "http://example.co.jp/i/top.html");
        QSignalSpy chosen(&screen, &DotScreen::linkChosen);
        const QImage top = screen.picture();
        QCOMPARE(top.size(), QSize(96 + DotPainter::kMarkWidth, 72));

        screen.pressKey(ScreenKey::NextLink);
        QCOMPARE(screen.selectedLink(), 0);
        QVERIFY(screen.picture() != top); // shown inverted
        screen.pressKey(ScreenKey::NextLink);
        screen.pressKey(ScreenKey::Follow);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("http://example.co.jp/b.html"));
        screen.pressKey(ScreenKey::PreviousLink);
        QCOMPARE(screen.selectedLink(), 0);

        // The last link is far down: selecting it brings the screen there.
        screen.pressKey(ScreenKey::NextLink);
        screen.pressKey(ScreenKey::NextLink);
        QCOMPARE(screen.selectedLink(), 2);
        screen.pressKey(ScreenKey::Follow);
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("http://other.example/c.html"));
        QVERIFY(screen.picture() != top);

        // Whole lines: one down and back up is the top again, exactly.
        screen.pressKey(ScreenKey::Top);
        const QImage atTop = screen.picture();
        screen.pressKey(ScreenKey::ScrollDown);
        const QImage down = screen.picture();
        QVERIFY(down != atTop);
        screen.pressKey(ScreenKey::ScrollUp);
        QCOMPARE(screen.picture(), atTop);
        screen.pressKey(ScreenKey::Bottom);
        screen.pressKey(ScreenKey::ScrollDown); // nothing below the bottom
        const QImage bottom = screen.picture();
        screen.pressKey(ScreenKey::ScrollDown);
        QCOMPARE(screen.picture(), bottom);
    }
};

ORVANE_GUI_TEST_MAIN(DotScreenTest)
#include "DotScreenTest.moc"
