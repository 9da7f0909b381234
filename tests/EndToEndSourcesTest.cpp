// Where pages come from, on a real X display: a site browsed in a web
// archive at a date with the keypad alone (a stand-in archive on
// 127.0.0.1 in the Wayback Machine's forms), and the sample site opened
// as a folder. Judged by the requests each server sees, the window's title
// and the screen.

#include "support/ChildProcess.h"
#include "support/EndToEndSupport.h"
#include "support/Files.h"
#include "support/Gzipped.h"
#include "support/HandsetScenario.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/WaybackStandIn.h"
#include "support/XDisplay.h"
#include "support/XInput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
using orvane::test::WaybackStandIn;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;
using C = RunningHandset::Control;

using orvane::test::e2e::barOf;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;
using orvane::test::e2e::looksLikeErrorPage;
using orvane::test::e2e::sjis;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");

class EndToEndSourcesTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void init();
    void archivedSiteIsBrowsedWithTheKeypadAtItsDate();
    void archiveAnswersThatAreNoPageAreTold();
    void archiveChosenFromTheMenuIsKeptInABookmark();
    void archiveMenuShowsThePageAtItsDate();
    void sampleSiteOpensAsAFolder();
    void warcFilesAreBrowsedOffline();
    void largeWarcFileShowsItsIndexing();

private:
    // The archived site's own address of a path: a server nobody may reach.
    QString original(const char* path) const { return m_live->url(QString::fromLatin1(path)); }
    bool showsBar(int length, const QString& name);

    std::unique_ptr<TestHttpServer> m_live;
};

void EndToEndSourcesTest::init()
{
    HandsetScenario::init();
    m_live = std::make_unique<TestHttpServer>();
    QVERIFY(m_live->listen());
}

bool EndToEndSourcesTest::showsBar(int length, const QString& name)
{
    return shows(length, name);
}

void EndToEndSourcesTest::archivedSiteIsBrowsedWithTheKeypadAtItsDate()
{
    // The top page links by a root-relative, a relative and an absolute
    // address; each page has a picture. The top page was kept packed.
    WaybackStandIn archive(*m_server);
    const QString top = original("/i/");
    const QByteArray links = "<img src=\"/i/logo.gif\"><br><a href=\"/i/news.html\" accesskey=\"1\">WWWW</a><br>"
                             "<a href=\"menu.html\" accesskey=\"2\">WWWW</a><br><a href=\""
        + original("/i/about.html").toLatin1() + "\" accesskey=\"3\">WWWW</a>";
    archive.capture(top, QStringLiteral("20010605120000"), TestHttpServer::shiftJisPage(barPage(1, links)), true);
    archive.capture(top, QStringLiteral("20050101000000"), TestHttpServer::shiftJisPage(barPage(5)));
    const struct {
        const char* path;
        int bar;
    } pages[] = {{"/i/news.html", 2}, {"/i/menu.html", 3}, {"/i/about.html", 4}};
    for (const auto& page : pages) {
        archive.capture(original(page.path), QStringLiteral("20010607000000"),
            TestHttpServer::shiftJisPage(barPage(page.bar, "<img src=\"pic.gif\">")));
    }
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif;
    archive.capture(original("/i/logo.gif"), QStringLiteral("20010605120000"), gif);
    archive.capture(original("/i/pic.gif"), QStringLiteral("20010607000000"), gif);

    QVERIFY(start({.args = {QStringLiteral("--archive"), QStringLiteral("20010601"), QStringLiteral("--archive-server"),
                       archive.server(), top}}));
    QVERIFY(showsBar(1, QStringLiteral("top")));
    QVERIFY2(m_app->title().contains(QStringLiteral("2001年6月5日のアーカイブ")), qPrintable(m_app->title()));
    for (const auto& page : pages) {
        const char key = char('1' + (&page - pages));
        XInput::key(QString(QLatin1Char(key)));
        QVERIFY2(showsBar(page.bar, QString::fromLatin1(page.path + 3)), page.path);
        QVERIFY2(m_app->title().contains(QStringLiteral("2001年6月7日のアーカイブ")), qPrintable(m_app->title()));
        XInput::key(QStringLiteral("BackSpace"));
        QVERIFY(showsBar(1, QStringLiteral("back")));
    }
    // The same links clicked: the lines of dense W's below the bar (their
    // thin underlines left out).
    QList<std::pair<int, int>> lines;
    for (const auto& band : Picture::darkBands(screen()))
        if (band.second - band.first >= 6)
            lines.append(band);
    QVERIFY(lines.size() >= 4);
    const QRect screenArea = m_app->rect(C::WebBrowser);
    for (int i = 0; i < 3; ++i) {
        XInput::click(screenArea.topLeft() + QPoint(20, (lines[i + 1].first + lines[i + 1].second) / 2));
        QVERIFY2(showsBar(pages[i].bar, QStringLiteral("clicked-%1").arg(i)), pages[i].path);
        m_app->click(C::CmdBack);
        QVERIFY(showsBar(1, QStringLiteral("back")));
    }
    // ページ情報 checks the page with its pictures from the archive too.
    const QString logo = QStringLiteral("/web/20010601id_/") + original("/i/logo.gif");
    const int logoAsked = m_server->requestCount(logo);
    XInput::key(QStringLiteral("alt+v"));
    XInput::key(QStringLiteral("i"));
    QVERIFY(!m_app->findWindow(QStringLiteral("ページ情報")).isEmpty());
    QVERIFY(RunningHandset::waitFor([&] { return m_server->requestCount(logo) > logoAsked; }, 10000));

    // Every request went to the archive, in its raw form, at the date asked
    // for or at the capture it led to; none to the site itself.
    QCOMPARE(m_live->requests().size(), 0);
    static const QRegularExpression raw(QStringLiteral("^/web/(20010601|20010605120000|20010607000000)id_/http://"));
    for (const auto& request : m_server->requests())
        QVERIFY2(raw.match(QString::fromUtf8(request.target)).hasMatch(), request.target.constData());
    QVERIFY(m_server->requestCount(QStringLiteral("/web/20010605120000id_/") + original("/i/logo.gif")) >= 1);
    QVERIFY(m_server->requestCount(QStringLiteral("/web/20010607000000id_/") + original("/i/pic.gif")) >= 1);

    // A Wayback address typed into the box: its original at its date.
    typeAddress(archive.server() + QStringLiteral("/web/2005/") + top);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(showsBar(5, QStringLiteral("typed")));
    QVERIFY2(m_app->title().contains(QStringLiteral("2005年1月1日のアーカイブ")), qPrintable(m_app->title()));
    QCOMPARE(m_live->requests().size(), 0);
}

void EndToEndSourcesTest::archiveAnswersThatAreNoPageAreTold()
{
    // A page the archive does not hold: its nearest captures, one key each.
    // A busy archive: told once, not asked again.
    WaybackStandIn archive(*m_server);
    archive.listEveryCapture();
    archive.capture(
        original("/i/kept.html"), QStringLiteral("19991231000000"), TestHttpServer::shiftJisPage(barPage(2)));
    archive.busyFor(original("/i/busy.html"));
    QVERIFY(start({.args = {QStringLiteral("--archive"), QStringLiteral("2001"), QStringLiteral("--archive-server"),
                       archive.server(), original("/i/gone.html")}}));
    QVERIFY(RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait));
    save(QStringLiteral("not-held"));
    QVERIFY(m_server->requestCount(QStringLiteral("/cdx/search/cdx")) >= 1);
    XInput::key(QStringLiteral("1"));
    QVERIFY(showsBar(2, QStringLiteral("nearest")));
    QVERIFY2(m_app->title().contains(QStringLiteral("1999年12月31日のアーカイブ")), qPrintable(m_app->title()));

    typeAddress(original("/i/busy.html"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait));
    save(QStringLiteral("busy"));
    // Waited out whole: no second request comes on its own.
    QTest::qWait(2000);
    int asked = 0;
    for (const auto& request : m_server->requests())
        asked += request.target.endsWith("/i/busy.html") ? 1 : 0;
    QCOMPARE(asked, 1);
    QCOMPARE(m_live->requests().size(), 0);
}

void EndToEndSourcesTest::archiveChosenFromTheMenuIsKeptInABookmark()
{
    // ﾌｧｲﾙ > アーカイブから見る with the keyboard, a page opened, kept with
    // 取得; the next run, from the live web, opens the same capture from
    // the bookmark.
    WaybackStandIn archive(*m_server);
    const QString top = original("/i/");
    archive.capture(top, QStringLiteral("20010605120000"), TestHttpServer::shiftJisPage(barPage(1)));
    archive.capture(top, QStringLiteral("20090101000000"), TestHttpServer::shiftJisPage(barPage(6)));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString settings = QStringLiteral("MainLeft=300\nMainTop=300\nListLeft=6000\nListTop=300\n");
    QVERIFY(start({.bookmarkListOpen = true, .settings = settings, .folder = folder.path()}));
    m_app->activate();
    XInput::key(QStringLiteral("alt+f"));
    XInput::key(QStringLiteral("a"));
    const QRect dialog = m_app->findWindow(QStringLiteral("アーカイブから見る"));
    QVERIFY(!dialog.isEmpty());
    XInput::type(QStringLiteral("200106"));
    XInput::key(QStringLiteral("Tab")); // the page to see: none, on the start page
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(archive.server());
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor(
        [&] { return m_app->findWindow(QStringLiteral("アーカイブから見る"), 200).isEmpty(); }, 5000));
    typeAddress(top);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(showsBar(1, QStringLiteral("archived")));
    QVERIFY2(m_app->title().contains(QStringLiteral("2001年6月5日のアーカイブ")), qPrintable(m_app->title()));

    // 取得 in the list (at 2760 + 367, 240 + 187 twips of its client area).
    const QRect list = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    XInput::click(list.topLeft() + QPoint((2760 + 367) / 15, (240 + 187) / 15));
    const QString kept = archive.server() + QStringLiteral("/web/20010605120000/") + top;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("bookmark.dat"));
    QVERIFY(
        RunningHandset::waitFor([&] { return orvane::test::readFile(file).startsWith(kept.toLatin1() + ","); }, 10000));
    QCOMPARE(m_live->requests().size(), 0);

    // The next run, live: the bookmark opens the same capture.
    m_app.reset();
    QVERIFY(start({.bookmarkListOpen = true, .settings = settings, .folder = folder.path()}));
    QVERIFY2(m_app->title() == QStringLiteral("orvane"), qPrintable(m_app->title()));
    const QRect reopened = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!reopened.isEmpty());
    const QPoint firstRow = reopened.topLeft() + QPoint((240 + 600) / 15, (960 + 120) / 15);
    XInput::click(firstRow);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(showsBar(1, QStringLiteral("from-bookmark")));
    QVERIFY2(m_app->title().contains(QStringLiteral("2001年6月5日のアーカイブ")), qPrintable(m_app->title()));
    QCOMPARE(m_live->requests().size(), 0);
}

void EndToEndSourcesTest::archiveMenuShowsThePageAtItsDate()
{
    // A live page on screen, ﾌｧｲﾙ > アーカイブから見る, a date: the archive's
    // capture of that page shows; another page given in the dialog shows at
    // that date too. The archive given there is offered again next run.
    WaybackStandIn archive(*m_server);
    const QString top = original("/i/");
    const QString other = original("/i/other.html");
    m_live->setRoute(QStringLiteral("/i/"), TestHttpServer::shiftJisPage(barPage(7)));
    archive.capture(top, QStringLiteral("20010605120000"), TestHttpServer::shiftJisPage(barPage(1)));
    archive.capture(other, QStringLiteral("20010620000000"), TestHttpServer::shiftJisPage(barPage(2)));
    const auto askArchive = [this] {
        m_app->activate();
        XInput::key(QStringLiteral("alt+f"));
        XInput::key(QStringLiteral("a"));
        return !m_app->findWindow(QStringLiteral("アーカイブから見る")).isEmpty();
    };
    const auto closed = [this] {
        return RunningHandset::waitFor(
            [&] { return m_app->findWindow(QStringLiteral("アーカイブから見る"), 200).isEmpty(); }, 5000);
    };
    const auto titled = [this](const char* date) {
        return RunningHandset::waitFor([&] { return m_app->title().contains(QString::fromUtf8(date)); }, kPageWait);
    };

    QVERIFY(start({.args = {top}}));
    QVERIFY(showsBar(7, QStringLiteral("live")));
    QCOMPARE(m_live->requestCount(QStringLiteral("/i/")), 1);

    // The date typed; the page on screen kept; the archive's address given.
    QVERIFY(askArchive());
    XInput::type(QStringLiteral("200106"));
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(archive.server());
    const QRect dialog = m_app->findWindow(QStringLiteral("アーカイブから見る"));
    RunningHandset::savePicture(RunningHandset::grab(dialog.adjusted(-4, -30, 4, 4)),
        QStringLiteral("archiveMenuShowsThePageAtItsDate-dialog"));
    XInput::key(QStringLiteral("Return"));
    QVERIFY(closed());
    QVERIFY(showsBar(1, QStringLiteral("archived")));
    QVERIFY2(titled("2001年6月5日のアーカイブ"), qPrintable(m_app->title()));
    QVERIFY(m_server->requestCount(QStringLiteral("/web/200106id_/") + top) >= 1);

    // Another page, typed over the one on screen, at the date kept.
    QVERIFY(askArchive());
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(other);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(closed());
    QVERIFY(showsBar(2, QStringLiteral("other")));
    QVERIFY2(titled("2001年6月20日のアーカイブ"), qPrintable(m_app->title()));
    int otherAsked = 0; // at the date kept, or at the capture shown before
    for (const auto& request : m_server->requests())
        otherAsked += QString::fromUtf8(request.target).endsWith(QStringLiteral("id_/") + other) ? 1 : 0;
    QVERIFY(otherAsked >= 1);
    QCOMPARE(m_live->requests().size(), 1);

    // A page that is no web address: told in the dialog, which stays.
    QVERIFY(askArchive());
    XInput::key(QStringLiteral("Tab"));
    XInput::key(QStringLiteral("ctrl+a"));
    XInput::type(QStringLiteral("file:///etc/hostname"));
    XInput::key(QStringLiteral("Return"));
    QTest::qWait(500);
    const QRect refused = m_app->findWindow(QStringLiteral("アーカイブから見る"), 1000);
    QVERIFY(!refused.isEmpty());
    RunningHandset::savePicture(RunningHandset::grab(refused.adjusted(-4, -30, 4, 4)),
        QStringLiteral("archiveMenuShowsThePageAtItsDate-refused"));
    XInput::key(QStringLiteral("Escape"));
    QVERIFY(closed());

    // The next run, live: the dialog offers the archive given last.
    const QString ini = m_app->folder() + QStringLiteral("/config/Velmora/Velmora.ini");
    const QString kept = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("orvane/ArchiveServer")).toString();
    QVERIFY2(kept.startsWith(archive.server()), qPrintable(kept));
    m_app.reset();
    QVERIFY(start({.args = {top}, .settings = QStringLiteral("ArchiveServer=%1\n").arg(kept)}));
    QVERIFY(showsBar(7, QStringLiteral("live-next-run")));
    QVERIFY(askArchive());
    XInput::type(QStringLiteral("2001"));
    XInput::key(QStringLiteral("Return")); // the page and the archive as offered
    QVERIFY(closed());
    QVERIFY(showsBar(1, QStringLiteral("archived-next-run")));
    QVERIFY(m_server->requestCount(QStringLiteral("/web/2001id_/") + top) >= 1);
    QVERIFY2(titled("2001年6月5日のアーカイブ"), qPrintable(m_app->title()));
}

void EndToEndSourcesTest::warcFilesAreBrowsedOffline()
{
    // A site archived by wget (a page with its logo, a link through a
    // redirect and a plain one), its server then stopped: the archive
    // opened with --warc shows its contents, a page is picked from them, its
    // keys lead through it, its logo shows, and nothing is asked of the site.
    const QString wget = QStandardPaths::findExecutable(QStringLiteral("wget"));
    if (wget.isEmpty())
        QSKIP("wget is not installed");
    QFile logoFile(QStringLiteral(ORVANE_SAMPLE_DIR "/img/logo.gif"));
    QVERIFY(logoFile.open(QIODevice::ReadOnly));
    TestHttpServer::Response logo;
    logo.headers = {{"Content-Type", "image/gif"}};
    logo.body = logoFile.readAll();
    m_live->setRoute(QStringLiteral("/i/logo.gif"), logo);
    m_live->setRoute(QStringLiteral("/i/index.html"),
        TestHttpServer::shiftJisPage(barPage(1,
            "<img src=\"logo.gif\"><br><a href=\"/old\" accesskey=\"1\">old</a><br>"
            "<a href=\"next.html\" accesskey=\"2\">next</a>")));
    m_live->setRoute(QStringLiteral("/i/next.html"), TestHttpServer::shiftJisPage(barPage(2)));
    TestHttpServer::Response moved;
    moved.redirectTo = QStringLiteral("/i/next.html");
    m_live->setRoute(QStringLiteral("/old"), moved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto fetched = orvane::test::runChild(wget,
        {QStringLiteral("--quiet"), QStringLiteral("--no-proxy"), QStringLiteral("--recursive"),
            QStringLiteral("--level=2"), QStringLiteral("--page-requisites"), QStringLiteral("--warc-file=site"),
            original("/i/index.html")},
        folder.path());
    QVERIFY(fetched.finished);
    const QString archive = QDir(folder.path()).filePath(QStringLiteral("site.warc.gz"));
    QVERIFY2(QFile::exists(archive), fetched.err.constData());
    const QString gone = original("/i/gone.html"); // while the site's port is known
    m_live->close();

    // No address: the archive's contents, its pages on dial keys (the top
    // page first, by its address).
    QVERIFY(start({.args = {QStringLiteral("--warc"), archive}}));
    QVERIFY(RunningHandset::waitFor([&] { return Picture::darkBands(screen()).size() >= 3; }, kPageWait));
    QTest::qWait(300); // drawn whole
    save(QStringLiteral("contents"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(showsBar(1, QStringLiteral("top")));
    QVERIFY2(m_app->title().contains(QStringLiteral("WARC site.warc.gz")), qPrintable(m_app->title()));
    QVERIFY(
        RunningHandset::waitFor([&] { return Picture::countNear(screen(), QColor(0, 160, 64), 30) > 5; }, kPageWait));
    for (const char* key : {"1", "2"}) {
        XInput::key(QString::fromLatin1(key));
        QVERIFY2(showsBar(2, QStringLiteral("key-%1").arg(QLatin1String(key))), key);
        XInput::key(QStringLiteral("BackSpace"));
        QVERIFY(showsBar(1, QStringLiteral("back")));
    }
    QVERIFY(QFile::exists(archive + QStringLiteral(".cdxj")));

    // ﾌｧｲﾙ > WARC ファイルを開く, the file named in its dialog: its contents again.
    m_app->activate();
    XInput::key(QStringLiteral("alt+f"));
    XInput::key(QStringLiteral("w"));
    QVERIFY(!m_app->findWindow(QStringLiteral("WARC ファイルを開く")).isEmpty());
    XInput::type(archive);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor(
        [&] { return m_app->findWindow(QStringLiteral("WARC ファイルを開く"), 200).isEmpty(); }, 10000));
    QVERIFY(RunningHandset::waitFor(
        [&] { return Picture::darkBands(screen()).size() >= 3 && barOf(screen()).length != 1; }, kPageWait));
    QTest::qWait(300); // drawn whole
    save(QStringLiteral("contents-from-menu"));
    m_app->activate();
    XInput::key(QStringLiteral("2"));
    QVERIFY(showsBar(2, QStringLiteral("next-from-menu")));

    // An address of the site the archive lacks: the error page lists the
    // addresses of that host it holds, the first on key 1.
    typeAddress(gone);
    XInput::key(QStringLiteral("Return"));
    QVERIFY(RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait));
    QTest::qWait(300); // drawn whole
    save(QStringLiteral("not-in-warc"));
    XInput::key(QStringLiteral("Next"));
    QTest::qWait(500);
    save(QStringLiteral("not-in-warc-listed"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(showsBar(1, QStringLiteral("from-not-in-warc")));
    QVERIFY2(m_app->title().contains(QStringLiteral("WARC site.warc.gz")), qPrintable(m_app->title()));
}

void EndToEndSourcesTest::largeWarcFileShowsItsIndexing()
{
    // An archive large enough to take a while: the window is up and a
    // progress bar shows while it is indexed, then its contents.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString archive = QDir(folder.path()).filePath(QStringLiteral("large.warc.gz"));
    QFile file(archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A thousand pages captured again and again, each with a long run of
    // blanks: small on the disk, several seconds of unpacking.
    const std::string body = barPage(1, "<!--" + QByteArray(65536, ' ') + "-->").toStdString();
    std::string round;
    for (int k = 0; k < 1000; ++k) {
        const std::string block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
        const std::string record = "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://h"
            + std::to_string(k % 50) + ".example.jp/p" + std::to_string(k)
            + ".html\r\nWARC-Date: 2001-06-05T12:00:00Z\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n"
            + block + "\r\n\r\n";
        round += orvane::test::gzipped(record);
    }
    for (int k = 0; k < 150; ++k)
        QVERIFY(file.write(round.data(), qint64(round.size())) == qint64(round.size()));
    file.close();

    QVERIFY(start({.args = {QStringLiteral("--warc"), archive}}));
    QRect dialog;
    QVERIFY(RunningHandset::waitFor(
        [&] { return !(dialog = m_app->findWindow(QStringLiteral("WARC ファイルを開く"), 100)).isEmpty(); }, 20000));
    // The window with the progress bar over it, as the user sees them, at
    // once: the bar is up for a second or two.
    RunningHandset::savePicture(
        RunningHandset::grab(dialog.united(m_app->frame())), QStringLiteral("largeWarcFileShowsItsIndexing-indexing"));
    m_app->activate(); // the window as it is now: Qt may have made it anew
    QVERIFY(RunningHandset::waitFor(
        [&] { return m_app->findWindow(QStringLiteral("WARC ファイルを開く"), 100).isEmpty(); }, 60000));
    QVERIFY(RunningHandset::waitFor([&] { return Picture::darkBands(screen()).size() >= 3; }, kPageWait));
    QTest::qWait(300); // drawn whole
    save(QStringLiteral("large-contents"));
    QVERIFY(QFile::exists(archive + QStringLiteral(".cdxj")));
}

void EndToEndSourcesTest::sampleSiteOpensAsAFolder()
{
    // The folder served as the site's root: the logo shows (by a relative
    // address on the top page, a root-relative one on the fortune page),
    // a page the folder lacks gets the error page, and each dial key of the
    // top page that stays on the site leads to its page.
    QVERIFY(start({.args = {QStringLiteral(ORVANE_SAMPLE_DIR)}}));
    // The logo's green underline.
    const auto logoShown = [](const QImage& s) { return Picture::countNear(s, QColor(0, 160, 64), 30) > 5; };
    QImage top;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            top = screen();
            return logoShown(top);
        },
        kPageWait));
    // The emoji on its dial-key lines may come after the logo.
    top = settledScreen();
    save(QStringLiteral("top"));
    QVERIFY2(m_app->title().contains(QStringLiteral("サイトフォルダ")), qPrintable(m_app->title()));

    // The error page's first line, from a page the folder does not have.
    XInput::key(QStringLiteral("ctrl+l"));
    XInput::key(QStringLiteral("End"));
    XInput::type(QStringLiteral("missing.html"));
    XInput::key(QStringLiteral("Return"));
    QImage missing;
    QVERIFY(RunningHandset::waitFor(
        [&] {
            missing = screen();
            return looksLikeErrorPage(missing);
        },
        kPageWait));
    save(QStringLiteral("missing"));
    const auto firstLine = [](const QImage& s) {
        const auto bands = Picture::darkBands(s);
        return bands.isEmpty()
            ? QImage()
            : s.copy(0, bands.first().first, s.width() - 20, bands.first().second - bands.first().first + 1);
    };
    const QImage errorLine = firstLine(missing);
    m_app->click(C::CmdBack); // Backspace would edit the address box, which has the keys
    QVERIFY(RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), top) == 0; }, kPageWait));

    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "asterisk", "numbersign"}) {
        XInput::key(QString::fromLatin1(key));
        QImage page;
        const bool moved = RunningHandset::waitFor(
            [&] {
                page = screen();
                return Picture::differingPixels(page, top) > 0 && !Picture::darkBands(page).isEmpty();
            },
            kPageWait);
        save(QStringLiteral("key-%1").arg(QLatin1String(key)));
        QVERIFY2(moved, key);
        QVERIFY2(firstLine(page) != errorLine, key);
        if (QLatin1String(key) == QLatin1String("3") || QLatin1String(key) == QLatin1String("7"))
            QVERIFY2(
                RunningHandset::waitFor([&] { return logoShown(screen()); }, kPageWait), "the fortune page's logo");
        XInput::key(QStringLiteral("BackSpace"));
        QVERIFY(RunningHandset::waitFor([&] { return Picture::differingPixels(screen(), top) == 0; }, kPageWait));
    }
}

} // namespace

ORVANE_E2E_MAIN(EndToEndSourcesTest)

#include "EndToEndSourcesTest.moc"
