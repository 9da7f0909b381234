// Runs the built "orvane check" as a child process, the way authors and
// scripts use it: on files, folders, standard input and addresses.

#include "support/ChildProcess.h"
#include "support/Packed.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"
#include "support/WaybackStandIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

using orvane::test::TestHttpServer;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000"
                                            "00ff0000000000"
                                            "2c00000000010001000002024401003b");

class CheckCommand : public orvane::test::ScratchFolder {
protected:
    orvane::test::ChildOutcome check(const QStringList& args, const QByteArray* input = nullptr)
    {
        return orvane::test::runChild(
            QStringLiteral(ORVANE_EXE), QStringList {QStringLiteral("check")} + args, dir.path(), input);
    }
};

TEST_F(CheckCommand, SampleSiteHasNoErrors)
{
    const auto r = check({QStringLiteral(ORVANE_SAMPLE_DIR)});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    // Every page uses <font>, which came with 2.0; the logo is counted.
    EXPECT_TRUE(r.out.contains("6 pages: 0 errors, 6 warnings")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("1,364 with its 1 image")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("fortune/today.html\n")) << r.out.constData();
}

TEST_F(CheckCommand, FolderIsCheckedPageByPageInNameOrderAndBadPagesDoNotStopIt)
{
    write(QStringLiteral("site/b.html"), "<table><tr><td>x</td></tr></table>");
    write(QStringLiteral("site/a/c.HTM"), "<p>fine</p>");
    write(QStringLiteral("site/notes.txt"), "<table>");
    write(QStringLiteral("site/z.chtml"), "<p>\x80</p>");
    const auto r = check({QStringLiteral("site"), QStringLiteral("missing.html")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    QList<QByteArray> pages;
    for (const QByteArray& line : lines)
        if (!line.startsWith(' ') && !line.isEmpty())
            pages << line;
    ASSERT_EQ(pages.size(), 5) << r.out.constData();
    EXPECT_EQ(pages[0], "site/a/c.HTM");
    EXPECT_EQ(pages[1], "site/b.html");
    EXPECT_EQ(pages[2], "site/z.chtml");
    EXPECT_EQ(pages[3], "missing.html");
    EXPECT_TRUE(pages[4].startsWith("4 pages: 3 errors, 0 warnings")) << pages[4].constData();
    EXPECT_TRUE(r.out.contains("  page: error: The page cannot be read (missing.html: ")) << r.out.constData();
    EXPECT_TRUE(r.out.contains(
        "  1: error: <table> is a table, which no i-mode version has: a 501i shows only the text inside, "
        "unformatted (3 times on the page).\n"))
        << r.out.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}

TEST_F(CheckCommand, JsonIsOneObjectPerPage)
{
    write(QStringLiteral("p.html"), "<body>\n<a href=\"a.html\" accesskey=\"1\">A</a><img src=\"i.gif\">");
    write(QStringLiteral("i.gif"), kGif);
    const QByteArray input = "<font>x</font>";
    const auto r = check({QStringLiteral("--json"), QStringLiteral("p.html"), QStringLiteral("-")}, &input);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.constData();
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("page").toString(), "p.html");
    EXPECT_EQ(first.value("image_bytes").toInt(), kGif.size());
    const QJsonObject key = first.value("access_keys").toArray().at(0).toObject();
    EXPECT_EQ(key.value("key").toString(), "1");
    EXPECT_EQ(key.value("text").toString(), "A");
    EXPECT_TRUE(key.value("target").toString().endsWith("/a.html"));
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second.value("page").toString(), "-");
    const QJsonArray findings = second.value("findings").toArray();
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.at(1).toObject().value("kind").toString(), "html");
    EXPECT_EQ(findings.at(1).toObject().value("line").toInt(), 1);
}

TEST_F(CheckCommand, AddressesInFoldersWithJapaneseNamesStayWhole)
{
    // A page in a folder named 日本: its dial key's target and its image
    // are found where they are, as convert and the screen find them.
    write(QStringLiteral("日本/p.html"), "<body>\n<a href=\"next.htm\" accesskey=\"1\">N</a><img src=\"i.gif\">");
    write(QStringLiteral("日本/i.gif"), kGif);
    const auto r = check({QStringLiteral("--json"), QStringLiteral("日本/p.html")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject page = QJsonDocument::fromJson(r.out.trimmed()).object();
    const QString target = page.value("access_keys").toArray().at(0).toObject().value("target").toString();
    EXPECT_TRUE(target.endsWith(QStringLiteral("/日本/next.htm"))) << qPrintable(target);
    EXPECT_EQ(page.value("image_bytes").toInt(), kGif.size()) << r.out.constData();
}

TEST_F(CheckCommand, AddressIsFetchedWithItsImagesAsTheModel)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute(
        QStringLiteral("/i/p.html"), TestHttpServer::shiftJisPage("<body><img src=\"big.gif\"><img src=\"gone.gif\">"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif + QByteArray(6000, '\0');
    server.setRoute(QStringLiteral("/i/big.gif"), gif);
    const auto r = check({QStringLiteral("--model"), QStringLiteral("n"), server.url(QStringLiteral("/i/p.html")),
        server.url(QStringLiteral("/nothing.html"))});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("with its 1 image, over the 5,120-byte limit")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("Image gone.gif could not be read")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("page: error: The page cannot be fetched")) << r.out.constData();
    ASSERT_GE(server.requests().size(), 3);
    EXPECT_EQ(server.requests().first().header("User-Agent"), "DoCoMo/1.0/N501i");
}

TEST_F(CheckCommand, ArchivedAddressesAreCheckedAsTheArchiveKeptThem)
{
    // check and convert with --archive: the page and its picture from the
    // stand-in archive at the date, the page kept packed; nothing from the
    // site itself; the report and the links in the site's own addresses.
    TestHttpServer archiveServer;
    ASSERT_TRUE(archiveServer.listen());
    TestHttpServer site;
    ASSERT_TRUE(site.listen());
    orvane::test::WaybackStandIn archive(archiveServer);
    const QString page = site.url(QStringLiteral("/i/p.html"));
    archive.capture(page, QStringLiteral("20010605120000"),
        TestHttpServer::shiftJisPage("<body><img src=\"/i/a.gif\"><a href=\"b.html\" accesskey=\"1\">b</a>"), true);
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif;
    archive.capture(site.url(QStringLiteral("/i/a.gif")), QStringLiteral("20010605120000"), gif);
    const QStringList from {
        QStringLiteral("--archive"), QStringLiteral("2001"), QStringLiteral("--archive-server"), archive.server()};

    const auto r = check(QStringList {QStringLiteral("--json")} + from + QStringList {page});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject report = QJsonDocument::fromJson(r.out.trimmed()).object();
    EXPECT_EQ(report.value("image_bytes").toInt(), kGif.size()) << r.out.constData();
    EXPECT_EQ(report.value("access_keys").toArray().at(0).toObject().value("target").toString(),
        site.url(QStringLiteral("/i/b.html")));

    const auto converted = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        QStringList {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out.htm")} + from
            + QStringList {page},
        dir.path());
    ASSERT_TRUE(converted.finished);
    EXPECT_EQ(converted.exitCode, 0) << converted.err.constData();
    QFile out(dir.filePath(QStringLiteral("out.htm")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains(site.url(QStringLiteral("/i/b.html")).toLatin1()));
    EXPECT_EQ(site.requests().size(), 0);
    for (const auto& request : archiveServer.requests())
        EXPECT_TRUE(request.target.startsWith("/web/2001")) << request.target.constData();
}

// A folder holding a link to /dev/zero, a pipe nobody writes to and a 2 GB
// file: those are reported for what they are, the rest are checked, and
// the whole run takes no more than a page's worth of each.
TEST_F(CheckCommand, PagesThatAreNotPlainFilesOrTooLargeAreReportedAndTheRestChecked)
{
    write(QStringLiteral("site/a.html"), "<p>fine</p>");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("site/zero.html"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("site/pipe.html"))).constData(), 0600), 0);
    {
        QFile sparse(path(QStringLiteral("site/huge.html")));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(2) << 30));
    }
    write(QStringLiteral("site/z.html"), "<table><tr><td>x</td></tr></table>");
    const auto r = check({QStringLiteral("site"), QStringLiteral("site/zero.html")});
    ASSERT_TRUE(r.finished) << "still reading";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.out.contains("site/huge.html\n  page: error: The page cannot be read (site/huge.html: page too large"))
        << r.out.constData();
    for (const char* page : {"site/pipe.html", "site/zero.html"})
        EXPECT_TRUE(r.out.contains(
            QByteArray(page) + "\n  page: error: The page cannot be read (" + page + ": not a regular file)."))
            << r.out.constData();
    EXPECT_TRUE(r.out.contains("site/a.html\n  page: note:")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("<table> is a table")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("6 pages: ")) << r.out.constData();

    const auto endless
        = orvane::test::runChild(QStringLiteral(ORVANE_EXE), {QStringLiteral("check"), QStringLiteral("-")}, dir.path(),
            nullptr, 30000, QProcessEnvironment::systemEnvironment(), QStringLiteral("/dev/zero"));
    ASSERT_TRUE(endless.finished) << "still reading";
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_TRUE(endless.out.contains("The page cannot be read (standard input: page too large"))
        << endless.out.constData();
}

// A packed page that unpacks to far more than a page, and addresses no
// fetch serves: errors with their reasons, at once.
TEST_F(CheckCommand, BombsAndAddressesNoFetchServesAreErrors)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    TestHttpServer::Response bomb = TestHttpServer::shiftJisPage(orvane::test::bomb(256 << 20));
    bomb.headers.append(TestHttpServer::Header {"Content-Encoding", "gzip"});
    server.setRoute(QStringLiteral("/bomb.html"), bomb);
    const auto r = check({server.url(QStringLiteral("/bomb.html")), QStringLiteral("javascript:alert(1)"),
        QStringLiteral("about:blank"), QStringLiteral("tel:0312345678")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("The page cannot be fetched (the page's compression is broken or too large"))
        << r.out.constData();
    EXPECT_EQ(r.out.count("use an http://, https:// or file:// address, or a local path"), 3) << r.out.constData();
}

TEST_F(CheckCommand, BadCommandLinesGiveOneLineAndStatusTwo)
{
    const struct {
        QStringList args;
        const char* says;
    } rows[] = {
        {{}, "orvane check: no SOURCE given\n"},
        {{QStringLiteral("--model"), QStringLiteral("X"), QStringLiteral("p.html")},
            "orvane check: unknown model X (use D, P or N)\n"},
        {{QStringLiteral("--nope"), QStringLiteral("p.html")}, "orvane check: unknown option --nope\n"},
        {{QStringLiteral("-"), QStringLiteral("-")}, "orvane check: standard input (-) given more than once\n"},
    };
    for (const auto& row : rows) {
        const auto r = check(row.args);
        EXPECT_EQ(r.exitCode, 2) << row.says;
        EXPECT_EQ(r.err, row.says);
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto help = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        {QStringLiteral("check"), QStringLiteral("--help")}, dir.path(), nullptr, 60000, [] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            return env;
        }());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(
        "usage: orvane check [--model D|P|N] [--json] [--archive DATE [--archive-server URL]] SOURCE...\n"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
