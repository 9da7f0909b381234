// 表示 > 実機表示 as a user meets it on the real program and a real X
// display: the page drawn as the handset drew it (two tones, no colour, no
// table borders), its links followed by dial key and by the cursor keys, a
// long page scrolled, and the desktop view back again. Judged by the
// screen's pixels and the requests the local server logs.

#include "support/EndToEndSupport.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include <QSet>
#include <QTest>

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

class EndToEndHandsetScreenTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void handsetScreenShowsThePageAsTheHandsetDid();
    void sampleSiteOnTheHandsetScreen();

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

} // namespace

ORVANE_E2E_MAIN(EndToEndHandsetScreenTest)
#include "EndToEndHandsetScreenTest.moc"
