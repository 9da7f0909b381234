// The page sources on their own: Wayback addresses read and written, an
// archive's requests and answers, and a folder served as a site that
// never serves a file from outside it.

#include "pipeline/PageFetcher.h"
#include "source/LiveWeb.h"
#include "source/SiteFolder.h"
#include "source/WaybackAddress.h"
#include "source/WebArchive.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using orvane::WaybackAddress;

TEST(WaybackAddress, ReadsTheFormsArchivesUse)
{
    // Each row is parsed on its own; a row whose server is empty must be refused, and any other
    // must yield exactly its server, timestamp and original address.
    const struct {
        const char* address;
        const char* server; // empty: not an archive's address
        const char* timestamp;
        const char* original;
    } rows[] = {
        {"https://web.archive.org/web/2001id_/http://example.co.jp/i/", "https://web.archive.org", "2001",
            "http://example.co.jp/i/"},
        {"https://web.archive.org/web/20010605123456/http://example.co.jp/i/a.html?x=1&y=2", "https://web.archive.org",
            "20010605123456", "http://example.co.jp/i/a.html?x=1&y=2"},
        // A pywb under a path of its own; "http:/" as some browsers fold it.
        {"http://127.0.0.1:8080/pywb/web/200106im_/http:/example.co.jp/", "http://127.0.0.1:8080/pywb", "200106",
            "http://example.co.jp/"},
        // Archive files on this machine, as their pages are kept.
        {"file:///home/u/warcs/site.warc.gz/web/20010605120000/http://example.co.jp/i/?a=1", "file:///home/u/warcs/site.warc.gz",
            "20010605120000", "http://example.co.jp/i/?a=1"},
        {"file:///home/u/site/news.html", "", "", ""},
        {"https://example.com/web/page.html", "", "", ""},
        {"https://web.archive.org/web/abc/http://example.co.jp/", "", "", ""},
        {"https://web.archive.org/web/2001/ftp://example.co.jp/", "", "", ""},
        {"ftp://web.archive.org/web/2001/http://example.co.jp/", "", "", ""},
    };
    for (const auto& row : rows) {
        const auto wayback = WaybackAddress::parse(QUrl(QString::fromLatin1(row.address)));
        // Whether a result came back is compared with whether a server was expected, so a refused
        // row passes only when parse gives nothing.
        EXPECT_EQ(bool(wayback), *row.server != 0) << row.address;
        // Refused rows, and rows whose outcome was already reported wrong above, are skipped so
        // that no field is read from an empty result.
        if (!wayback || !*row.server)
            continue;
        EXPECT_EQ(wayback->server.toString().toStdString(), row.server) << row.address;
        EXPECT_EQ(wayback->timestamp.toStdString(), row.timestamp) << row.address;
        EXPECT_EQ(wayback->original.toString().toStdString(), row.original) << row.address;
    }
}

TEST(WaybackAddress, DatesAndForms)
{
    // Four, six, eight or fourteen digits are accepted; seven or fifteen digits, an empty string,
    // separators and letters are not.
    for (const char* date : {"2001", "200106", "20010605", "20010605123456"})
        EXPECT_TRUE(WaybackAddress::isTimestamp(QString::fromLatin1(date))) << date;
    for (const char* date : {"", "01", "2001060", "200106051234567", "2001-06", "abcd"})
        EXPECT_FALSE(WaybackAddress::isTimestamp(QString::fromLatin1(date))) << date;
    // The server is given with a trailing slash, yet both forms below have a single slash before
    // "web".
    const WaybackAddress at {QUrl("https://web.archive.org/"), "2001", QUrl("http://example.co.jp/i/")};
    // raw() puts "id_" after the timestamp and replay() does not; the two differ only in those
    // three characters.
    EXPECT_EQ(at.raw().toString().toStdString(), "https://web.archive.org/web/2001id_/http://example.co.jp/i/");
    EXPECT_EQ(at.replay().toString().toStdString(), "https://web.archive.org/web/2001/http://example.co.jp/i/");
    // A fourteen-digit timestamp gives year, month and day, and a six-digit one stops at the
    // month, ignoring the hours, minutes and seconds.
    EXPECT_EQ(orvane::timestampDate("20010605123456").toStdString(), "2001年6月5日");
    EXPECT_EQ(orvane::timestampDate("200106").toStdString(), "2001年6月");
}

TEST(WebArchive, AsksInTheRawFormAndAnswersInTheSitesTerms)
{
    const orvane::WebArchive archive(QUrl("http://127.0.0.1:9/"), "20010601");
    // The doubled slash in the page's path becomes one, and the archive's own timestamp is used
    // with "id_".
    EXPECT_EQ(archive.requestFor(QUrl("http://example.co.jp//i/logo.gif")).toString().toStdString(),
        "http://127.0.0.1:9/web/20010601id_/http://example.co.jp/i/logo.gif");
    // Its own addresses and local files are asked for as they are; another
    // archive's address, which a page may name, is asked of this one.
    const QUrl own("http://127.0.0.1:9/web/2005id_/http://example.co.jp/");
    // An address already on this archive keeps its own timestamp (2005 here) rather than taking
    // the archive's 20010601.
    EXPECT_EQ(archive.requestFor(own), own);
    EXPECT_EQ(archive.requestFor(QUrl("file:///tmp/a.html")), QUrl("file:///tmp/a.html"));
    // An address on another host is wrapped whole as the original under this archive's server and
    // timestamp, even though it looks like an archive address.
    EXPECT_EQ(archive.requestFor(QUrl("http://attacker.example/web/2001/http://example.co.jp/")).toString().toStdString(),
        "http://127.0.0.1:9/web/20010601id_/http://attacker.example/web/2001/http://example.co.jp/");
    // Its captures redirect only to its own captures.
    EXPECT_TRUE(archive.keepsRedirect(QUrl("http://127.0.0.1:9/web/20010605id_/http://example.co.jp/")));
    EXPECT_FALSE(archive.keepsRedirect(QUrl("http://attacker.example/web/20010605id_/http://example.co.jp/")));
    EXPECT_FALSE(archive.keepsRedirect(QUrl("http://example.co.jp/")));
    // answered() reads the original page and the capture's timestamp back out of the address the
    // archive finally answered from.
    const orvane::SourcedAddress found
        = archive.answered(QUrl("http://127.0.0.1:9/web/20010605120000id_/http://example.co.jp/i/"));
    EXPECT_EQ(found.original.toString().toStdString(), "http://example.co.jp/i/");
    EXPECT_EQ(found.captured.toStdString(), "20010605120000");
    EXPECT_EQ(archive.caption(found.captured).toStdString(), "2001年6月5日のアーカイブ");
    // The bookmark uses the replay form, without "id_", at the capture's own timestamp rather than
    // the one asked for.
    EXPECT_EQ(archive.bookmarkAddress(found.original, found.captured).toStdString(),
        "http://127.0.0.1:9/web/20010605120000/http://example.co.jp/i/");
    // A page the original server had packed reaches the converter unpacked;
    // other bytes as they are.
    const QByteArray packed = QByteArray::fromHex("1f8b08000000000002034b4c4a0600c241243503000000");
    // The second argument, 1 << 20 = 1048576 bytes, is a size limit passed to the unpacking.
    EXPECT_EQ(archive.pageBytes(packed, 1 << 20), QByteArray("abc"));
    EXPECT_EQ(archive.pageBytes("<html>", 1 << 20), QByteArray("<html>"));
    // Unlike the archive, the live web gives no caption for an empty timestamp.
    EXPECT_TRUE(orvane::LiveWeb().caption({}).isEmpty());
}

TEST(SiteFolder, ServesTheFolderAndNothingOutsideIt)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath("site/sub"));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Inside "site" are two pages and two hidden entries; "secret.txt" sits beside the folder,
    // outside it.
    write("site/index.html", "top");
    write("site/sub/a.html", "a");
    write("secret.txt", "secret");
    ASSERT_TRUE(root.mkpath("site/.ssh"));
    write("site/.ssh/id_rsa", "key");
    write("site/.htpasswd", "user:pass");
    // "out.txt" is a link inside the folder that leads outside it, and "shown.txt" is a visible
    // name linked to a hidden file inside.
    ASSERT_TRUE(QFile::link(root.filePath("secret.txt"), root.filePath("site/out.txt")));
    ASSERT_TRUE(QFile::link(root.filePath("site/.htpasswd"), root.filePath("site/shown.txt")));
    auto site = orvane::SiteFolder::open(root.filePath("site"));
    ASSERT_TRUE(bool(site)) << site.error().toStdString();
    // Answered in-process under an address of its own, made afresh each
    // time, that no web page can guess; the user sees the folder's own.
    EXPECT_EQ((*site)->root().scheme().toStdString(), "orvane-source");
    EXPECT_GE((*site)->root().host().size(), 32);
    auto again = orvane::SiteFolder::open(root.filePath("site"));
    ASSERT_TRUE(bool(again));
    // Two opens of the same folder get different roots but show the user the same root.
    EXPECT_NE((*site)->root(), (*again)->root());
    EXPECT_EQ((*site)->shownRoot(), (*again)->shownRoot());
    QUrl shown = QUrl::fromLocalFile(QDir((*site)->folder()).filePath("sub/a.html"));
    shown.setQuery("q=1");
    // The internal address maps back to the folder's file address, and the query is kept on the
    // way.
    EXPECT_EQ((*site)->shownAddress(QUrl((*site)->root().toString() + "sub/a.html?q=1")), shown);
    EXPECT_EQ((*site)->requestFor(QUrl::fromLocalFile(QDir((*site)->folder()).filePath("sub/a.html"))),
        QUrl((*site)->root().toString() + "sub/a.html"));
    ASSERT_TRUE(root.mkpath("other"));
    auto other = orvane::SiteFolder::open(root.filePath("other"));
    ASSERT_TRUE(bool(other));
    EXPECT_NE((*site)->root(), (*other)->root());

    orvane::PageFetcher fetcher;
    const auto get = [&](const QString& path) {
        // A failed fetch is turned into status -1, so it can never equal a 200 or a 404 that is
        // expected.
        const orvane::FetchResult r = fetcher.fetchAndWait(QUrl((*site)->root().toString() + path));
        return r ? std::pair {r->httpStatus, r->body} : std::pair {-1, QByteArray()};
    };
    // The empty path serves index.html.
    EXPECT_EQ(get(""), std::pair(200, QByteArray("top")));
    EXPECT_EQ(get("sub/a.html?q=form"), std::pair(200, QByteArray("a")));
    // A ".." that stays inside the folder resolves and is served.
    EXPECT_EQ(get("sub/../sub/a.html"), std::pair(200, QByteArray("a")));
    // Each of these is answered 404: escapes by plain or percent-encoded "..", a link out, a
    // missing file, a directory, and hidden names reached plainly, encoded, through ".." or
    // through a visible link.
    for (const char* outside : {"../secret.txt", "%2e%2e/secret.txt", "out.txt", "missing.html", "sub", ".ssh/id_rsa",
             "%2essh/id_rsa", "sub/../.htpasswd", ".htpasswd", "shown.txt"})
        EXPECT_EQ(get(QString::fromLatin1(outside)).first, 404) << outside;
    // Opening a file rather than a folder is refused.
    EXPECT_FALSE(bool(orvane::SiteFolder::open(root.filePath("secret.txt"))));
    // Closed, it no longer answers; the other is still open.
    const QUrl closedFirst = (*again)->root();
    // Closing the second open of the same folder leaves the first one serving.
    again->reset();
    EXPECT_EQ(get(""), std::pair(200, QByteArray("top")));
    EXPECT_FALSE(bool(fetcher.fetchAndWait(closedFirst)));
    const QUrl closed = (*other)->root();
    other->reset();
    const orvane::FetchResult gone = fetcher.fetchAndWait(closed);
    ASSERT_FALSE(bool(gone));
    // A closed source fails with its own kind of failure, rather than being answered 404.
    EXPECT_EQ(gone.error().failure, orvane::FetchFailure::SourceClosed);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is made first and lives through RUN_ALL_TESTS, so every test that
    // fetches runs with it in place.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
