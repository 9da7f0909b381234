// The handset screen in the real view: emoji pictures drawn when nobody
// supplied them, the model's identity on every request (the dot screen's
// pictures' too), and local pages through the same cycle as network ones.

#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/DotScreen.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/EmojiTable.h"
#include "pipeline/FetchIndicator.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "platform/IntervalTimer.h"
#include "platform/SettingsStore.h"
#include "platform/ShiftJisCodec.h"
#include "state/Global.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/MadeGif.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>

using orvane::test::HandsetRig;
using orvane::test::kPageWait;
using orvane::test::readFile;
using orvane::test::TestHttpServer;
using orvane::test::writeFile;

namespace {

// Saturation and value (both on a 0–255 scale) must be above 120. A grey placeholder fails on
// saturation, and a dark pixel fails on value.
bool isColourful(QRgb pixel)
{
    const QColor c = QColor::fromRgb(pixel);
    return c.hsvSaturation() > 120 && c.value() > 120;
}

int countIn(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test)
{
    // QRect's bottom() and right() are inclusive. Points outside the image are skipped, so a rect
    // taken from page coordinates may run off the grab.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.rect().contains(x, y) && test(image.pixel(x, y));
    return n;
}

bool near(QRgb a, QRgb b, int tolerance = 24)
{
    // Each colour channel must be within the tolerance, and alpha is not compared.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Requests the view makes for pages carry the browser's navigation headers;
// the fetch's carry none of them.
bool fromTheView(const TestHttpServer::Request& request)
{
    // Either header alone marks a request as the view's own.
    return request.hasHeader("Upgrade-Insecure-Requests") || request.hasHeader("Sec-Fetch-Mode");
}

} // namespace

// QtTest calls init() before each private slot and cleanup() after it, so each test gets a fresh
// rig.
class HandsetScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestsForLocalFilesAreScreened();
    void picturesAreDrawnOrPlaceholders();
    void emojiShowOnTheScreen();
    void everyRequestCarriesTheModelsIdentity();
    void dotScreenPicturesCarryTheModelsIdentity();
    void localPagesGoThroughTheCycle_data();
    void localPagesGoThroughTheCycle();
    void coverNamesTheAddressBeingFetched();

private:
    bool showAndWait(const QString& address, bool expectOk = true);
    void typeAddress(const QString& address);

    // Owned for one test only, and reset in cleanup().
    std::unique_ptr<HandsetRig> m_rig;
};

void HandsetScreenTest::init()
{
    // The window's load step is left out, so a test can change stored settings first and then call
    // Form_Load itself.
    m_rig = std::make_unique<HandsetRig>(HandsetRig::Options {.formLoad = false});
    // A failed QVERIFY here fails the test that was about to run.
    QVERIFY(m_rig->listening);
}

void HandsetScreenTest::cleanup()
{
    m_rig.reset();
}

void HandsetScreenTest::typeAddress(const QString& address)
{
    // The address is put in the toolbar and its go handler is called, as if the user clicked.
    m_rig->window.GrpToolbar->setAddressText(address);
    m_rig->window.GrpToolbar->CmdUrl_Click();
}

// Waits for the page (or the error page) to be put on screen. The cycle is
// armed again at once, as it would be a second later.
bool HandsetScreenTest::showAndWait(const QString& address, bool expectOk)
{
    // shownAfter runs the typing and reports whether a page, the error page, or nothing was shown
    // for the address.
    const HandsetRig::Shown shown = m_rig->shownAfter([&] { typeAddress(address); }, address);
    if (shown == HandsetRig::Shown::Nothing)
        return false;
    // Finding the error page where a page was wanted, or the reverse, is reported with a warning
    // and counts as a failure.
    if ((shown == HandsetRig::Shown::Page) != expectOk) {
        qWarning("page %s: shown %s", qPrintable(address), expectOk ? "as a failure" : "although it should fail");
        return false;
    }
    Global.WatchNavigate = 1;
    // A page that was shown is displayed from a local file, so the wait ends once the view's URL
    // is a local file. An expected failure needs no such wait.
    return !expectOk
        || QTest::qWaitFor([&] { return m_rig->window.browser()->view()->url().isLocalFile(); }, kPageWait);
}

void HandsetScreenTest::requestsForLocalFilesAreScreened()
{
    using Verdict = EmojiPictures::Verdict;
    // Only the work file's path is passed to screen(), and the file does not have to exist.
    const QString work = m_rig->sandbox.filePath(QStringLiteral("work.htm"));
    QVERIFY(writeFile(m_rig->sandbox.filePath(QStringLiteral("gif/63648.gif")), "user picture"));
    QVERIFY(writeFile(m_rig->sandbox.filePath(QStringLiteral("other/gif/63647.gif")), "elsewhere"));
    const auto file = [&](const QString& name) { return QUrl::fromLocalFile(m_rig->sandbox.filePath(name)); };
    struct Case {
        const char* name;
        QUrl url;
        bool mainFrame;
        Verdict::Kind kind;
        QString to;
    };
    // A missing picture under gif/ beside the work file is redirected to a drawn emoji, and a
    // present one passes. Any other local file a page asks for is blocked, a local page opened in
    // the main frame passes, and web requests pass.
    const Case cases[] = {
        {.name = "missing picture",
            .url = file(QStringLiteral("gif/63647.gif")),
            .mainFrame = false,
            .kind = Verdict::Redirect,
            .to = QStringLiteral("orvane-emoji:63647")},
        {.name = "missing picture, unmapped code",
            .url = file(QStringLiteral("gif/63552.gif")),
            .mainFrame = false,
            .kind = Verdict::Redirect,
            .to = QStringLiteral("orvane-emoji:63552")},
        {.name = "user's picture",
            .url = file(QStringLiteral("gif/63648.gif")),
            .mainFrame = false,
            .kind = Verdict::Pass,
            .to = {}},
        {.name = "picture beside another page",
            .url = file(QStringLiteral("other/gif/63647.gif")),
            .mainFrame = false,
            .kind = Verdict::Block,
            .to = {}},
        {.name = "code outside the emoji range",
            .url = file(QStringLiteral("gif/12345.gif")),
            .mainFrame = false,
            .kind = Verdict::Block,
            .to = {}},
        {.name = "other local file in a page",
            .url = QUrl(QStringLiteral("file:///etc/passwd")),
            .mainFrame = false,
            .kind = Verdict::Block,
            .to = {}},
        {.name = "the work file itself in a page",
            .url = file(QStringLiteral("work.htm")),
            .mainFrame = false,
            .kind = Verdict::Block,
            .to = {}},
        {.name = "local page opened",
            .url = QUrl(QStringLiteral("file:///etc/passwd")),
            .mainFrame = true,
            .kind = Verdict::Pass,
            .to = {}},
        {.name = "web picture",
            .url = QUrl(QStringLiteral("http://127.0.0.1/gif/63647.gif")),
            .mainFrame = false,
            .kind = Verdict::Pass,
            .to = {}},
    };
    for (const Case& c : cases) {
        // For the Pass and Block cases, an empty QUrl turns into an empty string and matches the
        // empty to.
        const Verdict verdict = EmojiPictures::screen(c.url, c.mainFrame, work);
        QVERIFY2(verdict.kind == c.kind, c.name);
        QVERIFY2(verdict.to.toString() == c.to, c.name);
    }
}

void HandsetScreenTest::picturesAreDrawnOrPlaceholders()
{
    // The table maps two handset codes. 0xF840 is not listed, so it must come out as the
    // placeholder.
    const auto table = orvane::EmojiTable::parse("2600;F89F;;\n2615;F8A0;;\n");
    const QImage sun = EmojiPictures::render(0xF89F, table);
    const QImage unmapped = EmojiPictures::render(0xF840, table);
    const int side = EmojiPictures::kPixels;
    QCOMPARE(sun.size(), QSize(side, side));
    QCOMPARE(unmapped.size(), QSize(side, side));
    // The colour font's sun: many saturated pixels, and it fills the square.
    QVERIFY(countIn(sun, sun.rect(), isColourful) > side * side / 8);
    // Some visible pixel within three pixels of the top or left edge shows that the glyph reaches
    // across the square.
    QVERIFY(countIn(sun, QRect(0, 0, side, 3), [](QRgb p) { return qAlpha(p) > 0; }) > 0
        || countIn(sun, QRect(0, 0, 3, side), [](QRgb p) { return qAlpha(p) > 0; }) > 0);
    // Another emoji is another picture.
    QVERIFY(EmojiPictures::render(0xF8A0, table) != sun);
    // No mapping: the grey square, with nothing colourful.
    QCOMPARE(unmapped, EmojiPictures::placeholder());
    QCOMPARE(unmapped.pixel(side / 2, side / 2), EmojiPictures::kPlaceholder);
    QCOMPARE(countIn(unmapped, unmapped.rect(), isColourful), 0);
}

void HandsetScreenTest::emojiShowOnTheScreen()
{
    // A solid blue picture of the user's own, PNG inside a .gif name.
    QImage blue(16, 16, QImage::Format_RGB32);
    // The picture is saved as PNG under a .gif name, so it still shows even though the name and
    // the format differ.
    blue.fill(QColor(0, 0, 255));
    QVERIFY(QDir().mkpath(m_rig->sandbox.filePath(QStringLiteral("gif"))));
    QVERIFY(blue.save(m_rig->sandbox.filePath(QStringLiteral("gif/63648.gif")), "PNG"));

    QVERIFY(writeFile(m_rig->sandbox.filePath(QStringLiteral("pages/emoji.html")),
        "<html><body><p>A &#63647; B &#63552; C &#63648; D</p></body></html>"));
    QVERIFY(showAndWait(QStringLiteral("pages/emoji.html")));
    // The work file names the pictures as the converter wrote them.
    const QByteArray work = readFile(m_rig->sandbox.filePath(QStringLiteral("work.htm")));
    // The converter writes each reference as a relative gif/ picture. The missing ones are not
    // written to disk, so the redirect has to draw them.
    QVERIFY(work.contains("<img src='gif/63647.gif'>"));
    QVERIFY(!QFile::exists(m_rig->sandbox.filePath(QStringLiteral("gif/63647.gif"))));

    QVariantList places;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each image reports its src, whether it has loaded with a real width, and its place
            // on the page. The wait lasts until all three have loaded.
            places
                = m_rig
                      ->evaluate(QStringLiteral(
                          "Array.prototype.map.call(document.images, function (i) {"
                          "  var r = i.getBoundingClientRect();"
                          "  return [i.getAttribute('src'), i.complete && i.naturalWidth > 0, r.left, r.top, r.width, r.height]; })"))
                      .toList();
            return places.size() == 3 && std::all_of(places.begin(), places.end(), [](const QVariant& p) {
                return p.toList().value(1).toBool();
            });
        },
        kPageWait));

    QHash<QString, QRect> at;
    for (const QVariant& place : places) {
        const QVariantList p = place.toList();
        // Positions from the page are rounded to whole pixels, so they can index the grab.
        at.insert(p[0].toString(),
            QRect(qRound(p[2].toDouble()), qRound(p[3].toDouble()), qRound(p[4].toDouble()), qRound(p[5].toDouble())));
    }
    const QRect sun = at.value(QStringLiteral("gif/63647.gif"));
    const QRect unmapped = at.value(QStringLiteral("gif/63552.gif"));
    const QRect user = at.value(QStringLiteral("gif/63648.gif"));
    // A drawn emoji is kPixels square, while the user's own picture keeps its 16×16 size.
    QCOMPARE(sun.size(), QSize(EmojiPictures::kPixels, EmojiPictures::kPixels));
    QCOMPARE(user.size(), QSize(16, 16));

    QImage shot;
    const auto painted = [&] {
        // The window is grabbed again on each try until all three pictures look right or kPageWait
        // passes.
        shot = m_rig->window.browser()->grab().toImage();
        return countIn(shot, sun, isColourful) > 20 && near(shot.pixel(unmapped.center()), EmojiPictures::kPlaceholder)
            && near(shot.pixel(user.center()), qRgb(0, 0, 255));
    };
    const bool ok = QTest::qWaitFor(painted, kPageWait);
    // When ORVANE_SCREENSHOT_DIR is set, the last grab is saved there, pass or fail.
    if (const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(dir + QStringLiteral("/emoji.png"));
    // On failure, the message gives the count of colourful pixels in the sun and the colours found
    // at the other two centres.
    QVERIFY2(ok,
        qPrintable(QStringLiteral("sun colourful %1, placeholder %2, user %3")
                       .arg(countIn(shot, sun, isColourful))
                       .arg(QColor(shot.pixel(unmapped.center())).name(), QColor(shot.pixel(user.center())).name())));
    QCOMPARE(countIn(shot, unmapped, isColourful), 0);
}

void HandsetScreenTest::everyRequestCarriesTheModelsIdentity()
{
    const QString who = m_rig->server.url(QStringLiteral("/who.html"));
    m_rig->server.setRoute(QStringLiteral("/who.html"), TestHttpServer::shiftJisPage("<html><body>who</body></html>"));
    // A stored model that is none of the three: the window's own layout stays.
    orvane::settings::SaveSetting(
        orvane::settings::kApplication, orvane::settings::kSection, QStringLiteral("SizeMode"), QStringLiteral("7"));
    m_rig->window.Form_Load();

    struct Step {
        const char* name;
        void (FrmMain::*choose)();
        QByteArray userAgent;
    };
    const Step steps[] = {
        {"no model applied", nullptr, "DoCoMo/1.0/D501i"},
        {"P501i chosen", &FrmMain::IDM_P_Click, "DoCoMo/1.0/P501i"},
        {"N501i chosen", &FrmMain::IDM_N_Click, "DoCoMo/1.0/N501i"},
        {"D501i/F501i chosen", &FrmMain::IDM_DF_Click, "DoCoMo/1.0/D501i"},
    };
    for (const Step& step : steps) {
        // The first step applies no model and keeps the default.
        if (step.choose)
            (m_rig->window.*step.choose)();
        const auto agentsOk = [&]() {
            int fetched = 0;
            int viewed = 0;
            for (const auto& request : m_rig->server.requests()) {
                (fromTheView(request) ? viewed : fetched) += 1;
                if (request.header("User-Agent") != step.userAgent) {
                    qWarning("%s: sent %s", step.name, request.header("User-Agent").constData());
                    return false;
                }
            }
            // Every request must carry the step's identity. There must be exactly one fetch, and
            // the view must make no requests, since it shows the converted page from disk.
            return fetched == 1 && viewed == 0;
        };

        // Our fetch of the page, the only request for it.
        m_rig->server.clearRequests();
        QVERIFY2(showAndWait(who), step.name);
        QVERIFY2(agentsOk(), step.name);
    }
}

void HandsetScreenTest::dotScreenPicturesCarryTheModelsIdentity()
{
    // 実機表示 on: the dot screen asks for the page's picture itself, with
    // the identity of the model chosen, from the moment it is chosen.
    m_rig->server.setRoute(QStringLiteral("/dots.html"),
        TestHttpServer::shiftJisPage("<html><body><img src=\"dot.gif\" alt=\"dot\"> dots</body></html>"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    // An 8×8 GIF with two frames.
    gif.body = orvane::test::MadeGif {.screenWidth = 8, .screenHeight = 8, .frames = 2}.bytes();
    m_rig->server.setRoute(QStringLiteral("/dot.gif"), gif);
    m_rig->window.Form_Load();
    m_rig->window.IDM_DOTS->setChecked(true);
    // The check is set before the click handler is called, so the handler finds the dot screen
    // turned on.
    m_rig->window.IDM_DOTS_Click();
    QVERIFY(m_rig->window.browser()->handsetScreen());

    struct Step {
        const char* name;
        void (FrmMain::*choose)();
        QByteArray userAgent;
    };
    const Step steps[] = {
        {"P501i chosen", &FrmMain::IDM_P_Click, "DoCoMo/1.0/P501i"},
        {"N501i chosen", &FrmMain::IDM_N_Click, "DoCoMo/1.0/N501i"},
        {"D501i/F501i chosen", &FrmMain::IDM_DF_Click, "DoCoMo/1.0/D501i"},
    };
    for (const Step& step : steps) {
        (m_rig->window.*step.choose)();
        m_rig->server.clearRequests();
        QVERIFY2(showAndWait(m_rig->server.url(QStringLiteral("/dots.html"))), step.name);
        // The dot screen's own request for the picture (the view beneath it
        // may ask too, with the same identity).
        const auto dotScreensRequests = [&] {
            int n = 0;
            for (const auto& request : m_rig->server.requests())
                n += request.path == "/dot.gif" && !fromTheView(request) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(dotScreensRequests() >= 1, step.name, kPageWait);
        // (The view's own requests are everyRequestCarriesTheModelsIdentity's;
        // the view beneath may ask for the last page's picture late.)
        for (const auto& request : m_rig->server.requests())
            QVERIFY2(fromTheView(request) || request.header("User-Agent") == step.userAgent,
                qPrintable(QStringLiteral("%1: %2 sent %3")
                               .arg(QLatin1String(step.name), QString::fromLatin1(request.path),
                                   QString::fromLatin1(request.header("User-Agent")))));
        // The dot screen's layout must end up with the page's one picture.
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->window.browser()->dots()->layout().pictures.size(), std::size_t(1), kPageWait);
    }
}

void HandsetScreenTest::localPagesGoThroughTheCycle_data()
{
    QTest::addColumn<QString>("typed"); // with %1 for the sandbox directory
    QTest::addColumn<QString>("page"); // relative to the sandbox, "" for a failure
    QTest::newRow("relative path") << "site/local.html"
                                   << "site/local.html";
    QTest::newRow("file address") << "file://%1/site/local.html"
                                  << "site/local.html";
    QTest::newRow("absolute path") << "%1/site/local.html"
                                   << "site/local.html";
    QTest::newRow("missing file by path") << "%1/site/missing.html"
                                          << "";
    QTest::newRow("missing file by address") << "file://%1/site/missing.html"
                                             << "";
}

void HandsetScreenTest::localPagesGoThroughTheCycle()
{
    QFETCH(QString, typed);
    QFETCH(QString, page);
    const QByteArray source
        = "<html><body><a href=\"next.html\" accesskey=\"1\">next</a> local page &#63647;</body></html>";
    QVERIFY(writeFile(m_rig->sandbox.filePath(QStringLiteral("site/local.html")), source));
    // Only typed forms containing %1 take the sandbox path. A relative path is used as it stands.
    const QString address = typed.contains(QLatin1String("%1")) ? typed.arg(m_rig->sandbox.path()) : typed;
    m_rig->window.Form_Load();

    if (page.isEmpty()) {
        // A missing file must give the error page, which names the file, and no work file may be
        // written.
        QVERIFY(showAndWait(address, false));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("ファイルが見つかりません")), kPageWait);
        QVERIFY(m_rig->screenText().contains(QStringLiteral("missing.html")));
        QVERIFY(!QFile::exists(m_rig->sandbox.filePath(QStringLiteral("work.htm"))));
        return;
    }
    QVERIFY(showAndWait(address));
    const QString url = QUrl::fromLocalFile(m_rig->sandbox.filePath(page)).toString();
    // However the address was typed, the current address and the toolbar both end up as the file:
    // URL.
    QCOMPARE(Global.CurrentUrl, url);
    QCOMPARE(m_rig->window.GrpToolbar->text(), url);

    // Converted like a network page, its links made absolute file addresses.
    const QByteArray expected = orvane::test::convertedFrom(url, source);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(readFile(m_rig->sandbox.filePath(QStringLiteral("work.htm"))), expected);
    const QString next = QUrl::fromLocalFile(m_rig->sandbox.filePath(QStringLiteral("site/next.html"))).toString();
    QVERIFY(next.startsWith(QLatin1String("file:///")));
    QVERIFY(expected.contains("href=\"" + next.toUtf8() + "\""));
    // accesskey="1" on the link stores the absolute file: address of next.html under key 1.
    QCOMPARE(QString::fromStdString(Global.AccessKeyUrl[1]), next);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("local page")), kPageWait);
}

void HandsetScreenTest::coverNamesTheAddressBeingFetched()
{
    // While a page is fetched the cover names that page, not the one on
    // show nor one given up for a newer choice, and it stops with the page
    // or the error page.
    auto& server = m_rig->server;
    server.setRoute(QStringLiteral("/a.html"), TestHttpServer::shiftJisPage("<html><body>A</body></html>"));
    server.setRoute(
        QStringLiteral("/slow.html"), TestHttpServer::shiftJisPage("<html><body>S</body></html>", 200, 3000));
    server.setRoute(
        QStringLiteral("/slower.html"), TestHttpServer::shiftJisPage("<html><body>T</body></html>", 200, 1500));
    // The cover is the fetch indicator over the browser. It must be idle before any fetch and
    // again after a.html is shown.
    FetchIndicator* cover = m_rig->window.browser()->cover();
    QVERIFY(!cover->waiting());
    QVERIFY(showAndWait(server.url(QStringLiteral("/a.html"))));
    QVERIFY(!cover->waiting());

    // The spy counts pages shown from the slow choices onward.
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    typeAddress(server.url(QStringLiteral("/slow.html")));
    QTRY_VERIFY_WITH_TIMEOUT(cover->waiting(), kPageWait);
    QCOMPARE(cover->address(), server.url(QStringLiteral("/slow.html")));
    typeAddress(server.url(QStringLiteral("/slower.html")));
    // The newer choice takes over the cover while the first one is still being fetched.
    QTRY_COMPARE_WITH_TIMEOUT(cover->address(), server.url(QStringLiteral("/slower.html")), kPageWait);
    QVERIFY(cover->waiting());
    // Only one page is shown, since slow.html was given up, and the cover then stops waiting.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kPageWait);
    QVERIFY(!cover->waiting());

    // Nobody listens here: the error page ends the wait as well.
    const QString nowhere = TestHttpServer::refusedUrl(QStringLiteral("/gone.html"));
    QVERIFY(!nowhere.isEmpty());
    // The slower page was shown through typeAddress alone, which does not re-arm the cycle, so it
    // is re-armed here before the next address.
    Global.WatchNavigate = 1;
    QVERIFY(showAndWait(nowhere, false));
    QVERIFY(!cover->waiting());
}

// Builds the GUI test's main function for this class. The moc output included below supplies the
// Qt metadata its slots need.
ORVANE_GUI_TEST_MAIN(HandsetScreenTest)
#include "HandsetScreenTest.moc"
