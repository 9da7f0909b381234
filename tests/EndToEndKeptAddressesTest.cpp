// Pages kept on one day open the next, whatever their source, with the
// real program on a real X display run twice: 取得 on a page of a site
// folder, of WARC files and of a web archive's capture, then a new run with
// nothing opened, and the start page's dial key shows the same page, from
// the folder, the file or the archive alone. An address an earlier version
// kept for a port of 127.0.0.1 opens the folder's page, or is said to be
// stale, and never switches the source to a dead port.

#include "support/EndToEndSupport.h"
#include "support/Files.h"
#include "support/HandsetScenario.h"
#include "support/MadeWarc.h"
#include "support/RunningHandset.h"
#include "support/ScreenPicture.h"
#include "support/TestHttpServer.h"
#include "support/WaybackStandIn.h"
#include "support/XInput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using orvane::test::RunningHandset;
using orvane::test::TestHttpServer;
using orvane::test::warcResponse;
using orvane::test::WaybackStandIn;
namespace XInput = orvane::test::XInput;
namespace Picture = orvane::test::ScreenPicture;

using orvane::test::e2e::barOf;
using orvane::test::e2e::barPage;
using orvane::test::e2e::kPageWait;
using orvane::test::e2e::looksLikeErrorPage;
using orvane::test::e2e::sjis;

namespace {

// 取得 in the bookmark list (2640 + 120, 120 + 120 twips, 735 x 375), its middle.
QPoint getButton(const QRect& list)
{
    return list.topLeft() + QPoint((2760 + 367) / 15, (240 + 187) / 15);
}

// The settings lines a run kept about the folders it opened as sites.
QString siteFolderLines(const QString& ini)
{
    const QSettings kept(ini, QSettings::IniFormat);
    QString lines;
    for (const QString& key : kept.allKeys()) {
        if (key.startsWith(QLatin1String("orvane/SiteFolder")) && !kept.value(key).toString().isEmpty())
            lines += QStringLiteral("%1=%2\n").arg(key.mid(7), kept.value(key).toString());
    }
    return lines;
}

class EndToEndKeptAddressesTest : public orvane::test::HandsetScenario {
    Q_OBJECT

private slots:
    void keptPagesOpenAgainNextRun_data();
    void keptPagesOpenAgainNextRun();
    void olderRunsAddressesAreOpenedOrSaidStale();

private:
    QTemporaryDir m_files;
};

void EndToEndKeptAddressesTest::keptPagesOpenAgainNextRun_data()
{
    QTest::addColumn<QString>("source"); // folder, warc or archive
    QTest::addColumn<QString>("title"); // what the window's title says of it
    QTest::newRow("site folder") << QStringLiteral("folder") << QStringLiteral("サイトフォルダ");
    QTest::newRow("WARC file") << QStringLiteral("warc") << QStringLiteral("WARC");
    QTest::newRow("web archive") << QStringLiteral("archive") << QStringLiteral("2001年6月5日のアーカイブ");
}

void EndToEndKeptAddressesTest::keptPagesOpenAgainNextRun()
{
    QFETCH(QString, source);
    QFETCH(QString, title);
    QVERIFY(m_files.isValid());
    // The kept page is the second of its site, reached by a root-relative link.
    const QByteArray top = barPage(1, "<a href=\"/i/kept.html\" accesskey=\"1\">kept</a>");
    const QByteArray kept = barPage(3);
    QStringList args;
    TestHttpServer archiveServer;
    std::unique_ptr<WaybackStandIn> archive;
    const QString site = QDir(m_files.path()).filePath(QStringLiteral("site"));
    if (source == QLatin1String("folder")) {
        QVERIFY(orvane::test::writeFile(site + QStringLiteral("/index.html"), top));
        QDir().mkpath(site + QStringLiteral("/i"));
        QVERIFY(orvane::test::writeFile(site + QStringLiteral("/i/kept.html"), kept));
        args = {site};
    } else if (source == QLatin1String("warc")) {
        const QString file = QDir(m_files.path()).filePath(QStringLiteral("site.warc"));
        QVERIFY(orvane::test::writeFile(file,
            warcResponse("http://imode.example.jp/", "2001-06-05T12:00:00Z", "text/html; charset=Shift_JIS", top)
                + warcResponse(
                    "http://imode.example.jp/i/kept.html", "2001-06-05T12:00:01Z", "text/html; charset=Shift_JIS", kept)));
        args = {QStringLiteral("--warc"), file, QStringLiteral("http://imode.example.jp/")};
    } else {
        QVERIFY(archiveServer.listen());
        archive = std::make_unique<WaybackStandIn>(archiveServer);
        archive->capture(QStringLiteral("http://imode.example.jp/"), QStringLiteral("20010605120000"),
            TestHttpServer::shiftJisPage(top));
        archive->capture(QStringLiteral("http://imode.example.jp/i/kept.html"), QStringLiteral("20010605120001"),
            TestHttpServer::shiftJisPage(kept));
        args = {QStringLiteral("--archive"), QStringLiteral("20010605"), QStringLiteral("--archive-server"),
            archive->server(), QStringLiteral("http://imode.example.jp/")};
    }

    // The first day: the page, 取得 in the bookmark list.
    QVERIFY(start({.args = args, .bookmarkListOpen = true,
        .settings = QStringLiteral("MainLeft=6000\nListLeft=300\nListTop=300\n")}));
    QVERIFY(shows(1, QStringLiteral("top")));
    m_app->click(RunningHandset::WebBrowser);
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(3, QStringLiteral("kept")));
    QVERIFY2(m_app->title().contains(title), qPrintable(m_app->title()));
    const QRect list = m_app->findWindow(QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QVERIFY(!list.isEmpty());
    XInput::click(getButton(list));
    const QString file = m_app->filePath(QStringLiteral("bookmark.dat"));
    QVERIFY(RunningHandset::waitFor([&] { return !orvane::test::readFile(file).isEmpty(); }, 10000));
    const QByteArray bookmarks = orvane::test::readFile(file);
    qInfo("kept: %s", bookmarks.constData());
    QVERIFY2(!bookmarks.contains("127.0.0.1:") || source == QLatin1String("archive"), bookmarks.constData());
    QVERIFY2(!bookmarks.contains("orvane-source"), bookmarks.constData());
    const QString settings = siteFolderLines(m_app->folder() + QStringLiteral("/config/Velmora/Velmora.ini"));
    m_app.reset();
    if (archive)
        archiveServer.clearRequests();

    // The next day, nothing opened: the start page, the kept page on key 1.
    QVERIFY(start({.bookmarkFile = QString::fromLocal8Bit(bookmarks), .settings = settings}));
    QVERIFY(RunningHandset::waitFor([&] { return !Picture::darkBands(screen()).isEmpty(); }, kPageWait));
    save(QStringLiteral("start"));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(3, QStringLiteral("kept-next-run")));
    QVERIFY2(m_app->title().contains(title), qPrintable(m_app->title()));
    if (archive)
        QVERIFY(archiveServer.requestCount(QStringLiteral("/web/20010605120001id_/http://imode.example.jp/i/kept.html"))
            >= 1);
}

void EndToEndKeptAddressesTest::olderRunsAddressesAreOpenedOrSaidStale()
{
    // Bookmarks an earlier version kept: a folder's page on the port it
    // served that folder on (the folder known as a site), and a WARC page
    // on a port of a run long gone.
    QVERIFY(m_files.isValid());
    const QString site = QDir(m_files.path()).filePath(QStringLiteral("old"));
    QVERIFY(orvane::test::writeFile(site + QStringLiteral("/page.html"), barPage(2)));
    const QString canonical = QDir(site).canonicalPath();
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1);
    const quint32 n = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
        | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    const int olderPort = int(20000 + n % 30000);
    const QString dead = TestHttpServer::refusedUrl(QStringLiteral("/web/20010605120000/http://imode.example.jp/"));
    QVERIFY(!dead.isEmpty());
    const QString bookmarks = QStringLiteral("http://127.0.0.1:%1/page.html,old folder\r\n%2,old warc\r\n")
                                  .arg(olderPort)
                                  .arg(dead);
    QVERIFY(start({.bookmarkFile = bookmarks, .settings = QStringLiteral("SiteFolder1=%1\n").arg(canonical)}));
    QVERIFY(RunningHandset::waitFor([&] { return !Picture::darkBands(screen()).isEmpty(); }, kPageWait));
    XInput::key(QStringLiteral("1"));
    QVERIFY(shows(2, QStringLiteral("older-folder-page")));
    QVERIFY2(m_app->title().contains(QStringLiteral("サイトフォルダ")), qPrintable(m_app->title()));

    XInput::key(QStringLiteral("alt+Home"));
    QVERIFY(RunningHandset::waitFor([&] { return !looksLikeErrorPage(screen()) && barOf(screen()).length != 2; }, kPageWait));
    XInput::key(QStringLiteral("2"));
    QVERIFY(RunningHandset::waitFor([this] { return looksLikeErrorPage(screen()); }, kPageWait));
    save(QStringLiteral("stale"));
    // The source stays as it was: the dead port is not the archive now.
    QVERIFY2(!m_app->title().contains(QStringLiteral("アーカイブ")), qPrintable(m_app->title()));
}

} // namespace

ORVANE_E2E_MAIN(EndToEndKeptAddressesTest)

#include "EndToEndKeptAddressesTest.moc"
