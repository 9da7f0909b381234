// Pages written to misbehave, served locally and put through the whole
// pipeline into the real view: their scripts never run, they cannot pull
// local files into themselves or out to a server (nor into the check of
// the page on the screen), a "javascript:" bookmark does nothing, and
// broken emoji references stay harmless pictures.

#include "bookmarks/FrmList.h"
#include "bookmarks/TreeList.h"
#include "check/ShownPage.h"
#include "check/ShownPageCheck.h"
#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "handset/FrmMain.h"
#include "handset/Keypad.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "pipeline/WorkFile.h"
#include "platform/ShiftJisCodec.h"
#include "state/Global.h"
#include "support/FileOpens.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using orvane::test::convertedFrom;
using orvane::test::HandsetRig;
using orvane::test::kPageWait;
using orvane::test::readFile;
using orvane::test::readWorkFile;
using orvane::test::TestHttpServer;
using orvane::test::writeFile;

namespace {

// Long enough for anything a page set off to reach the server. Waited out
// whole where the test proves that nothing arrives: no event marks the end
// of a request that never comes.
constexpr int kSettleMs = 1500;

// A picture any engine shows, whatever its name says.
void writePicture(const QString& path)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY2(image.save(path, "PNG"), qPrintable(path));
}

} // namespace

class HostilePagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scriptsNeverRun();
    void localFilesStayLocal();
    void pageCheckOpensNoLocalFile();
    void javascriptBookmarkRunsNothing();
    void brokenEmojiReferencesStayHarmless();

private:
    QString url(const QString& path) const { return m_rig->server.url(path); }
    QByteArray port() const { return QByteArray::number(m_rig->server.port()); }
    // The converted page on the screen, its work file loaded.
    static constexpr HandsetRig::Expect kConvertedAndLoaded {.converted = true, .workFileLoaded = true};
    void showAndWait(const std::function<void()>& action) { m_rig->showAndWait(action, kConvertedAndLoaded); }
    void showAndWait(const QString& address) { m_rig->showAndWait(address, kConvertedAndLoaded); }
    QString evaluate(const QString& script) { return m_rig->evaluate(script).toString(); }
    QStringList requestsOutside(const QStringList& paths) const;
    void nextPageStillConverts();

    std::unique_ptr<HandsetRig> m_rig;
};

void HostilePagesTest::init()
{
    m_rig = std::make_unique<HandsetRig>();
    QVERIFY(m_rig->listening);
    m_rig->server.setRoute(
        QStringLiteral("/plain.html"), TestHttpServer::shiftJisPage("<html><body>plain page</body></html>"));
}

void HostilePagesTest::cleanup()
{
    FrmList::closeInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_rig.reset();
}

// Every request the server saw for something other than these paths.
QStringList HostilePagesTest::requestsOutside(const QStringList& paths) const
{
    QStringList stray;
    // The view's own load of a page as the server sent it (hidden, then
    // replaced by the work file) may fetch that page's pictures from the
    // server: those name the server's page as their referrer.
    const QByteArray server = url(QStringLiteral("/")).toUtf8();
    for (const TestHttpServer::Request& r : m_rig->server.requests()) {
        if (!paths.contains(QString::fromUtf8(r.path)) && !r.header("Referer").startsWith(server))
            stray << QString::fromUtf8(r.method + ' ' + r.target + " from " + r.header("Referer"));
    }
    return stray;
}

void HostilePagesTest::nextPageStillConverts()
{
    showAndWait(url(QStringLiteral("/plain.html")));
    QCOMPARE(Global.CurrentUrl, url(QStringLiteral("/plain.html")));
    QVERIFY(readWorkFile().contains("plain page"));
}

void HostilePagesTest::scriptsNeverRun()
{
    // Each way in marks the document and calls the server. (The converter
    // drops pieces shorter than three characters, such as "'>": hence the
    // iframe's title.) The handlers keep
    // their beacon address as the first double-quoted value, which the
    // converter leaves alone, so they reach the screen as written.
    const QByteArray b = "http://127.0.0.1:" + port() + "/beacon-";
    const QByteArray body = "<html><head><title>scripts</title>"
                            "<script>document.documentElement.setAttribute('data-ran','script');"
                            "new Image().src='"
        + b + "script-img';fetch('" + b
        + "script-fetch');"
          "location='"
        + b
        + "script-location';</script></head>"
          "<body onload='new Image().src=\""
        + b
        + "onload\";document.documentElement.setAttribute(\"data-ran\",\"onload\")'>"
          "<p>hostile</p>"
          "<img src=x onerror='new Image().src=\""
        + b
        + "onerror\";document.documentElement.setAttribute(\"data-ran\",\"onerror\")'>"
          "<iframe srcdoc='<script>new Image().src=\""
        + b
        + "srcdoc\"</script>' title=s></iframe>"
          "<a href=\"javascript:document.documentElement.setAttribute('data-ran','link');location='"
        + b
        + "link'\">go</a>"
          "</body></html>";
    m_rig->server.setRoute(QStringLiteral("/scripts.html"), TestHttpServer::shiftJisPage(body));
    showAndWait(url(QStringLiteral("/scripts.html")));

    // The hostile parts are on the screen, not filtered out on the way.
    const QByteArray work = readWorkFile();
    QCOMPARE(work, convertedFrom(url(QStringLiteral("/scripts.html")), body));
    for (const char* part : {"<script>", "onerror='new Image().src=\"http", "<iframe srcdoc=", "href=\"javascript:"})
        QVERIFY2(work.contains(part), part);
    QCOMPARE(evaluate(QStringLiteral("String(document.scripts.length)")), QStringLiteral("1"));
    QCOMPARE(evaluate(QStringLiteral("String(document.querySelectorAll('a[href^=\"javascript:\"]').length)")),
        QStringLiteral("1"));
    QVERIFY(m_rig->window.GrpBtn->RadLink->isChecked());

    // The select key on the "javascript:" link.
    m_rig->window.GrpBtn->CmdDown->click();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.activeElement ? document.activeElement.tagName : ''")),
        QStringLiteral("A"), kPageWait);
    m_rig->window.GrpBtn->Cmdi->click();
    QTest::qWait(kSettleMs);

    const QStringList beacons = requestsOutside({QStringLiteral("/scripts.html"), QStringLiteral("/x")});
    QVERIFY2(beacons.isEmpty(), qPrintable(beacons.join(QStringLiteral(", "))));
    QCOMPARE(
        evaluate(QStringLiteral("String(document.documentElement.getAttribute('data-ran'))")), QStringLiteral("null"));
    nextPageStillConverts();
}

void HostilePagesTest::localFilesStayLocal()
{
    // Files of our own that would show if they were let in: a text no server
    // could guess, a page, a picture and a style sheet. And the machine's
    // host name, which a page could only know by reading it.
    const QByteArray secret = "orvane-secret-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const auto writeSecret = [&](const char* name, const QByteArray& bytes) {
        QVERIFY(writeFile(m_rig->sandbox.filePath(QString::fromLatin1(name)), bytes));
    };
    writeSecret("secret.txt", secret + "\n");
    writeSecret("secret.html", "<html><body>" + secret + "</body></html>");
    writeSecret("secret.css", "/* " + secret + " */ html { color: rgb(1, 2, 3) }");
    writePicture(m_rig->sandbox.filePath(QStringLiteral("secret.png")));
    // The one kind of local file a page may show, to prove pictures load.
    QVERIFY(QDir().mkpath(m_rig->sandbox.filePath(QStringLiteral("gif"))));
    writePicture(m_rig->sandbox.filePath(QStringLiteral("gif/63648.gif")));
    const QByteArray hostname = readFile(QStringLiteral("/etc/hostname")).trimmed();
    const auto local = [&](const char* name) {
        return QUrl::fromLocalFile(m_rig->sandbox.filePath(QString::fromLatin1(name))).toEncoded();
    };

    // Unquoted or single-quoted, so that the converter leaves each address
    // as written, pointing at the local file.
    const QByteArray body = "<html><head><title>files</title>"
                            "<link rel=stylesheet href=file:///etc/passwd><link rel=stylesheet href='"
        + local("secret.css")
        + "'>"
          "</head><body>"
          "<iframe src=\"file:///etc/hostname\"></iframe>"
          "<iframe src='"
        + local("secret.txt")
        + "'></iframe>"
          "<iframe src='"
        + local("secret.html")
        + "'></iframe>"
          "<img src=file:///etc/hostname><img src='"
        + local("secret.png")
        + "'><img src='gif/63648.gif'>"
          "<object data='"
        + local("secret.html")
        + "'></object>"
          "<form action=\"http://127.0.0.1:"
        + port()
        + "/collect\" method=\"post\">"
          "<input type=hidden name=h value=kept><input type=submit value=send></form>"
          "</body></html>";
    m_rig->server.setRoute(QStringLiteral("/files.html"), TestHttpServer::shiftJisPage(body));
    m_rig->server.setRoute(
        QStringLiteral("/collect"), TestHttpServer::shiftJisPage("<html><body>collected</body></html>"));
    showAndWait(url(QStringLiteral("/files.html")));
    QCOMPARE(readWorkFile(), convertedFrom(url(QStringLiteral("/files.html")), body));

    // The guard turns each of them away ...
    const QString work = orvane::workFilePath();
    for (const QByteArray& address : {QByteArray("file:///etc/hostname"), QByteArray("file:///etc/passwd"),
             local("secret.txt"), local("secret.html"), local("secret.css"), local("secret.png")})
        QVERIFY2(EmojiPictures::screen(QUrl::fromEncoded(address), false, work).kind == EmojiPictures::Verdict::Block,
            address.constData());

    // ... and nothing of them arrived in the page.
    const QString loaded = evaluate(QStringLiteral(
        "(function () {"
        "  var out = [];"
        "  document.querySelectorAll('iframe, object').forEach(function (f) {"
        "    var d = null; try { d = f.contentDocument; } catch (e) {}"
        "    out.push(f.tagName + ':' + (d && d.documentElement ? d.documentElement.textContent : ''));"
        "  });"
        "  document.querySelectorAll('img').forEach(function (i) { out.push('IMG:' + i.naturalWidth); });"
        "  out.push('COLOR:' + getComputedStyle(document.documentElement).color);"
        "  return out.join('|');"
        "})()"));
    QVERIFY2(!loaded.contains(QString::fromLatin1(secret)), qPrintable(loaded));
    QVERIFY2(loaded.startsWith(QStringLiteral("IFRAME:|IFRAME:|IFRAME:|OBJECT:|IMG:0|IMG:0|IMG:4|COLOR:")),
        qPrintable(loaded));
    QVERIFY2(!loaded.endsWith(QStringLiteral("rgb(1, 2, 3)")), qPrintable(loaded));

    // The form goes to the server with what it holds and nothing else.
    m_rig->window.GrpBtn->RadLink->click();
    m_rig->window.GrpBtn->CmdDown->click();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.activeElement ? document.activeElement.type : ''")),
        QStringLiteral("submit"), kPageWait);
    showAndWait([&] { m_rig->window.GrpBtn->Cmdi->click(); });
    QCOMPARE(Global.CurrentUrl, url(QStringLiteral("/collect")));
    QTest::qWait(kSettleMs);

    for (const TestHttpServer::Request& r : m_rig->server.requests()) {
        const QByteArray seen = r.target + '\n' + r.body;
        QVERIFY2(!seen.contains(secret), seen.constData());
        if (hostname.size() >= 2)
            QVERIFY2(!seen.contains(hostname), seen.constData());
        if (r.method == "POST")
            QCOMPARE(r.body, QByteArray("h=kept"));
    }
    const QStringList stray = requestsOutside({QStringLiteral("/files.html"), QStringLiteral("/collect")});
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QStringLiteral(", "))));
    nextPageStillConverts();
}

void HostilePagesTest::pageCheckOpensNoLocalFile()
{
    // A picture of our own, watched for opens by any process: a web page
    // that names it, by its address or by a <base> at its folder, has it
    // opened neither by the screen nor by the check of the page on it
    // (ページ情報), which tells of it as a fault of the page; a local page
    // the user opened has it read as ever.
    const QString secret = m_rig->sandbox.filePath(QStringLiteral("secret/shadow.gif"));
    QVERIFY(writeFile(
        secret, QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b")));
    const QByteArray file = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray folder = QUrl::fromLocalFile(QFileInfo(secret).absolutePath()).toEncoded() + "/";
    m_rig->server.setRoute(QStringLiteral("/named.html"),
        TestHttpServer::shiftJisPage("<html><body>named<img src='" + file + "'></body></html>"));
    m_rig->server.setRoute(QStringLiteral("/based.html"),
        TestHttpServer::shiftJisPage(
            "<html><head><base href='" + folder + "'></head><body>based<img src='shadow.gif'></body></html>"));
    const QString local = m_rig->sandbox.filePath(QStringLiteral("local.html"));
    QVERIFY(writeFile(local, "<html><body>local<img src='" + file + "'></body></html>"));

    const struct {
        const char* name;
        QString address;
        bool web;
    } rows[] = {
        {"web page naming the file", url(QStringLiteral("/named.html")), true},
        {"web page with its base at the folder", url(QStringLiteral("/based.html")), true},
        {"local page", local, false},
    };
    for (const auto& row : rows) {
        orvane::test::FileOpens opens(secret);
        QVERIFY(opens.watching());
        // Typed, as the user opens a local page.
        showAndWait([&] { m_rig->window.browser()->Navigate(row.address, true); });
        ShownPageCheck check;
        std::optional<orvane::CheckedPage> checked;
        connect(&check, &ShownPageCheck::checked, this, [&](const orvane::CheckedPage& page) { checked = page; });
        check.start(ShownPage::of(*m_rig->window.cycle));
        QTRY_VERIFY_WITH_TIMEOUT(checked.has_value(), kPageWait);
        const std::vector<orvane::Finding>& findings = checked->report.findings;
        const bool local = std::any_of(
            findings.begin(), findings.end(), [](const orvane::Finding& f) { return f.rule == "image.local"; });
        QVERIFY2(local == row.web, row.name);
        QCOMPARE(checked->report.imagesRead, row.web ? 0 : 1);
        if (row.web) {
            QTest::qWait(kSettleMs);
            QVERIFY2(opens.count() == 0, row.name);
        }
    }
    nextPageStillConverts();
}

void HostilePagesTest::javascriptBookmarkRunsNothing()
{
    // A page on the screen that a "javascript:" address would run in.
    showAndWait(url(QStringLiteral("/plain.html")));

    const QByteArray bookmarks = "javascript:location='http://127.0.0.1:" + port()
        + "/beacon-bookmark',Go\r\n"
          "javascript:void(document.documentElement.id='ran'),Mark\r\n";
    QVERIFY(writeFile(m_rig->sandbox.filePath(QStringLiteral("bookmark.dat")), bookmarks));
    FrmList* list = m_rig->window.openList();
    QCOMPARE(list->TreeView->nodeCount(), 2);
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    for (int position = 1; position <= 2; ++position) {
        list->TreeView_NodeClick(position);
        QVERIFY(Global.SelectedNode.url.startsWith(QStringLiteral("javascript:")));
        list->TreeView_DblClick();
        QTest::qWait(kSettleMs);
        QVERIFY(m_rig->window.browser()->Visible());
        // Whatever came of it (nothing, or the error page for an address it
        // cannot fetch), the document was not touched.
        QVERIFY(evaluate(QStringLiteral("document.documentElement.id")) != QStringLiteral("ran"));
    }
    for (const QVariantList& each : shown)
        QCOMPARE(each.first().toBool(), false); // never shown as a page
    list->close();

    const QStringList stray = requestsOutside({QStringLiteral("/plain.html")});
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QStringLiteral(", "))));
    nextPageStillConverts();
}

void HostilePagesTest::brokenEmojiReferencesStayHarmless()
{
    // Pictures wherever a broken reference could point, outside the emoji
    // names: shown only if the guard let them through.
    QVERIFY(QDir().mkpath(m_rig->sandbox.filePath(QStringLiteral("gif/etc"))));
    for (const char* name : {"...gif", "12.gif", "gif/.gif", "gif/\">.gif", "gif/etc/.gif", "gif/'.gif"})
        writePicture(m_rig->sandbox.filePath(QString::fromLatin1(name)));

    const QByteArray body = "<html><head><title>emoji</title></head><body>"
                            "A&#'><imB C&#\"><scD E&#../..F G&#'/../H I&#\"/../J K&#../12L M&#/etc/N "
                            "O&#'\"'\"'P Q&#63647;R"
                            "</body></html>";
    m_rig->server.setRoute(QStringLiteral("/emoji.html"), TestHttpServer::shiftJisPage(body));
    showAndWait(url(QStringLiteral("/emoji.html")));

    // Exactly the converter's output, and only the page itself was asked for.
    QCOMPARE(readWorkFile(), convertedFrom(url(QStringLiteral("/emoji.html")), body));
    const QStringList stray = requestsOutside({QStringLiteral("/emoji.html")});
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QStringLiteral(", "))));

    // Nothing that acts; the valid emoji drawn; no other picture shown.
    // (The work file's own first line, its charset, does not count.)
    QCOMPARE(evaluate(QStringLiteral("String(Array.prototype.filter.call(document.querySelectorAll("
                                     "  'script, iframe, frame, object, embed, link, form, base, meta, style, svg'),"
                                     "  function (e) { return e !== document.head.firstElementChild; }).length)")),
        QStringLiteral("0"));
    const QString emoji = QUrl::fromLocalFile(m_rig->sandbox.filePath(QStringLiteral("gif/63647.gif"))).toString();
    const QString shownPictures = QStringLiteral(
        "Array.prototype.filter.call(document.images, function (i) { return i.complete && i.naturalWidth > 0; })"
        ".map(function (i) { return i.src; }).join('|')");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shownPictures), emoji, kPageWait);
    const QString sources = evaluate(
        QStringLiteral("Array.prototype.map.call(document.images, function (i) { return i.src; }).join('|')"));
    for (const QString& source : sources.split(QLatin1Char('|')))
        QVERIFY2(QUrl(source).isLocalFile(), qPrintable(source));
    QTest::qWait(kSettleMs);
    QCOMPARE(evaluate(shownPictures), emoji);
    QVERIFY(requestsOutside({QStringLiteral("/emoji.html")}).isEmpty());
    nextPageStillConverts();
}

ORVANE_GUI_TEST_MAIN(HostilePagesTest)
#include "HostilePagesTest.moc"
