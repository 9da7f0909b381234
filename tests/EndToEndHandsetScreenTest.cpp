// 表示 > 実機表示 as a user meets it on the real program and a real X
// display: the page drawn as the handset drew it (two tones, no colour, no
// table borders), its links followed by dial key and by the cursor keys, a
// long page scrolled, and the desktop view back again; a page of hostile
// GIFs that leaves the keys working and the memory low. Judged by the
// screen's pixels, the requests the local server logs and the program's
// memory as the kernel counts it.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/MadeGif.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>

using orvane::test::MadeGif;
using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
namespace XInput = orvane::test::XInput;
using C = RunningHandset::Control;

using orvane::test::e2e::sjis;

namespace {

constexpr int kPageWait = 15000;

// The dot screen's two tones and the handset's body around it.
constexpr QRgb kPale = 0xFFC4CEAE;
constexpr QRgb kDark = 0xFF1C2418;
constexpr QRgb kBezel = 0xFF5A5F66;

// The colours a picture holds.
QSet<QRgb> coloursOf(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) | 0xFF000000);
    return colours;
}

bool isReddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

int reddish(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += isReddish(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

// A field of a process's /proc status (VmRSS, VmHWM), in MiB; -1 unread.
double memoryMiB(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

TestHttpServer::Response gifAnswer(const QByteArray& gif)
{
    TestHttpServer::Response r;
    r.headers = {{"Content-Type", "image/gif"}};
    r.body = gif;
    return r;
}

class EndToEndHandsetScreenTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void handsetScreenShowsThePageAsTheHandsetDid();
    void sampleSiteOnTheHandsetScreen();
    void hostileGifsLeaveTheKeysWorking();

private:
    // The dot screen on show: nothing but its two tones and the body.
    bool showsDots() const
    {
        const QSet<QRgb> colours = coloursOf(screen());
        return colours.contains(kPale) && colours.contains(kDark) && (colours - QSet {kPale, kDark, kBezel}).isEmpty();
    }
};

void EndToEndHandsetScreenTest::handsetScreenShowsThePageAsTheHandsetDid()
{
    QByteArray lines;
    for (int k = 0; k < 12; ++k)
        lines += sjis("行") + QByteArray::number(k) + "<br>";
    m_server->setRoute(QStringLiteral("/d/top.html"),
        TestHttpServer::shiftJisPage("<html><body><font color=\"red\">" + sjis("■赤い字■") + "</font><br>" + "<marquee>"
            + sjis("流れる") + "</marquee><table border=\"1\"><tr><td>" + sjis("セル") + "</td></tr></table>"
            + "<a href=\"one.html\" accesskey=\"1\">one</a><br><a href=\"two.html\">two</a><br>" + lines
            + "</body></html>"));
    m_server->setRoute(
        QStringLiteral("/d/one.html"), TestHttpServer::shiftJisPage(sjis("<html><body>一ページ目</body></html>")));
    m_server->setRoute(
        QStringLiteral("/d/two.html"), TestHttpServer::shiftJisPage(sjis("<html><body>二ページ目</body></html>")));
    QVERIFY(start({.args = {url("/d/top.html")}}));
    // The desktop view draws the red text.
    QVERIFY(RunningHandset::waitFor([&] { return reddish(screen()) > 20; }, kPageWait));
    save(QStringLiteral("desktop"));

    // 表示 > 実機表示: two tones, nothing red.
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("d"));
    QVERIFY(RunningHandset::waitFor([&] { return showsDots(); }, kPageWait));
    const QImage top = settledScreen();
    save(QStringLiteral("handset"));
    QCOMPARE(reddish(top), 0);

    // The other models: their own dot screens, 120 dots wide on the N501i,
    // 72 high on the D501i; then the P501i again.
    for (const char* model : {"n", "d"}) {
        XInput::key(QStringLiteral("alt+t"));
        XInput::key(QLatin1String(model));
        QTest::qWait(500);
        m_app->activate(); // the window has its new size
        QVERIFY(RunningHandset::waitFor(
            [&] { return coloursOf(m_app->window()).contains(kPale) && reddish(m_app->window()) == 0; }, kPageWait));
        save(QStringLiteral("handset-%1").arg(QLatin1String(model)));
    }
    XInput::key(QStringLiteral("alt+t"));
    XInput::key(QStringLiteral("p"));
    QTest::qWait(500);
    m_app->activate();
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() == top; }, kPageWait));

    // Dial key 1: its page, also in dots.
    XInput::key(QStringLiteral("1"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/d/one.html") >= 1; }, kPageWait));
    QVERIFY(RunningHandset::waitFor([&] { return showsDots() && settledScreen() != top; }, kPageWait));
    save(QStringLiteral("dial-1"));
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() == top; }, kPageWait));

    // Link mode: the cursor keys go from link to link, the selection shown
    // inverted; Enter follows the second.
    m_app->click(C::RadLink);
    XInput::key(QStringLiteral("Down"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() != top; }, 5000));
    const QImage first = settledScreen();
    save(QStringLiteral("link-1"));
    XInput::key(QStringLiteral("Down"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() != first; }, 5000));
    save(QStringLiteral("link-2"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/d/two.html") >= 1; }, kPageWait));
    QCOMPARE(requests("/d/one.html"), 1);
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() == top; }, kPageWait));

    // Scroll mode: the long page moves by whole lines, and back.
    m_app->click(C::RadScroll);
    XInput::key(QStringLiteral("Down"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() != top; }, 5000));
    save(QStringLiteral("scrolled"));
    XInput::key(QStringLiteral("Up"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() == top; }, 5000));

    // A page that refreshes itself: the handset ignored <meta>, and so
    // does its screen.
    m_server->setRoute(QStringLiteral("/d/wait.html"),
        TestHttpServer::shiftJisPage(
            "<html><head><meta http-equiv=\"refresh\" content=\"1;url=next.html\"></head><body>wait</body></html>"));
    typeAddress(url("/d/wait.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/d/wait.html") >= 1 && showsDots(); }, kPageWait));
    QTest::qWait(2500);
    QCOMPARE(requests("/d/next.html"), 0);
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(RunningHandset::waitFor([&] { return settledScreen() == top; }, kPageWait));

    // And back to the desktop view: the red text again.
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("d"));
    QVERIFY(RunningHandset::waitFor([&] { return reddish(screen()) > 20; }, kPageWait));
    save(QStringLiteral("desktop-again"));
}

void EndToEndHandsetScreenTest::sampleSiteOnTheHandsetScreen()
{
    // The bundled site, served as a site: its top page with its logo in
    // dots, and a dial key to its weather page, which comes in dots too.
    QVERIFY(start({.args = {QStringLiteral(ORVANE_SAMPLE_DIR)}}));
    QVERIFY(RunningHandset::waitFor([&] { return !m_app->title().isEmpty() && screen() != QImage(); }, kPageWait));
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("d"));
    QVERIFY(RunningHandset::waitFor([&] { return showsDots(); }, kPageWait));
    const QImage top = settledScreen();
    save(QStringLiteral("sample-top"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(RunningHandset::waitFor([&] { return showsDots() && settledScreen() != top; }, kPageWait));
    save(QStringLiteral("sample-1"));
}

void EndToEndHandsetScreenTest::hostileGifsLeaveTheKeysWorking()
{
    // The attack on the P501i's dot screen, which plays animations: three
    // GIFs of 6.9 KB, each a 5000 x 5000 canvas of 300 frames, and three
    // within the canvas's bound with more frames than a picture keeps, after
    // a small animation of its own. The dial key acts at once while they
    // come and are decoded, the animation plays, and the program's memory
    // stays far below what the attack took (about 1.5 GB).
    QByteArray pictures;
    m_server->setRoute(QStringLiteral("/h/blink.gif"),
        gifAnswer(MadeGif {.screenWidth = 24, .screenHeight = 24, .frames = 6, .frame = {0, 0, 24, 24}}.bytes()));
    for (int k = 0; k < 3; ++k) {
        const QString attack = QStringLiteral("/h/attack%1.gif").arg(k);
        const QString heavy = QStringLiteral("/h/heavy%1.gif").arg(k);
        m_server->setRoute(
            attack, gifAnswer(MadeGif {.screenWidth = 5000, .screenHeight = 5000, .frames = 300}.bytes()));
        m_server->setRoute(
            heavy, gifAnswer(MadeGif {.screenWidth = 1024, .screenHeight = 1024, .frames = 200}.bytes()));
        pictures += "<img src=\"" + attack.mid(3).toLatin1() + "\" alt=\"A\"><img src=\"" + heavy.mid(3).toLatin1()
            + "\" alt=\"H\">";
    }
    m_server->setRoute(QStringLiteral("/h/top.html"),
        TestHttpServer::shiftJisPage("<html><body><a href=\"one.html\" accesskey=\"1\">one</a><br>"
                                     "<img src=\"blink.gif\" alt=\"B\"><br>"
            + pictures + "</body></html>"));
    m_server->setRoute(
        QStringLiteral("/h/one.html"), TestHttpServer::shiftJisPage(sjis("<html><body>一ページ目</body></html>")));
    const auto allAsked = [&] {
        for (const char* gif : {"/h/blink.gif", "/h/attack0.gif", "/h/attack1.gif", "/h/attack2.gif", "/h/heavy0.gif",
                 "/h/heavy1.gif", "/h/heavy2.gif"})
            if (requests(gif) < 1)
                return false;
        return true;
    };

    // The dot screen on from the start, as kept from an earlier run.
    QVERIFY(start({.args = {url("/h/top.html")}, .settings = QStringLiteral("HandsetScreen=1\n")}));
    QVERIFY(RunningHandset::waitFor(allAsked, kPageWait));
    // The moment the pictures have come: dial key 1.
    QElapsedTimer clock;
    clock.start();
    XInput::key(QStringLiteral("1"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/h/one.html") >= 1; }, kPageWait));
    const qint64 firstKey = clock.elapsed();
    QVERIFY(RunningHandset::waitFor([&] { return showsDots(); }, kPageWait));
    save(QStringLiteral("one"));

    // Back to the page, its pictures asked for and decoded afresh, and the
    // key pressed again as they come; meanwhile the small animation plays.
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/h/blink.gif") >= 2; }, kPageWait));
    clock.restart();
    XInput::key(QStringLiteral("1"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/h/one.html") >= 2; }, kPageWait));
    const qint64 secondKey = clock.elapsed();
    XInput::key(QStringLiteral("BackSpace"));
    QVERIFY(RunningHandset::waitFor([&] { return requests("/h/blink.gif") >= 3; }, kPageWait));
    QTest::qWait(1500); // every picture in, the first frames of the large ones drawn
    const QImage one = screen();
    bool plays = false;
    for (int k = 0; k < 20 && !plays; ++k) {
        QTest::qWait(60);
        plays = screen() != one;
    }
    save(QStringLiteral("top"));

    const double peak = memoryMiB(m_app->pid(), "VmHWM");
    const double now = memoryMiB(m_app->pid(), "VmRSS");
    qInfo("dial key after %lld ms and %lld ms; memory %.0f MiB, at most %.0f MiB", firstKey, secondKey, now, peak);
    QVERIFY2(
        firstKey < 3000 && secondKey < 3000, qPrintable(QStringLiteral("%1 ms, %2 ms").arg(firstKey).arg(secondKey)));
    QVERIFY(plays);
    QVERIFY(peak > 0);
    QVERIFY2(peak < 600, qPrintable(QString::number(peak)));
    QVERIFY(showsDots());
}

} // namespace

ORVANE_E2E_MAIN(EndToEndHandsetScreenTest)
#include "EndToEndHandsetScreenTest.moc"
