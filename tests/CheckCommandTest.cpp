// Runs the built "orvane check" as a child process, the way authors and
// scripts use it: on files, folders, standard input and addresses.

#include "support/ChildProcess.h"
#include "support/FileOpens.h"
#include "support/Packed.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"
#include "support/WaybackStandIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

using orvane::test::TestHttpServer;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000"
                                            "00ff0000000000"
                                            "2c00000000010001000002024401003b");

// The pages of gcc output in order: every page has a finding (its size, or
// why it could not be read), so a page starts where the file changes.
QList<QByteArray> pagesNamed(const QByteArray& gcc)
{
    // Each gcc line has the form "file:line:column: severity: message", so the text before the
    // first colon names the page. Lines of one page are merged, but only with the entry just
    // before them, so a page that comes back later is a new entry. Example: lines of a, a, b, a
    // give a, b, a, which is how the tests see a source that is checked twice.
    QList<QByteArray> pages;
    for (const QByteArray& line : gcc.trimmed().split('\n')) {
        const QByteArray file = line.left(line.indexOf(':'));
        // Comparing with the last entry only, not with every name so far, keeps repeats in order.
        // The tests rely on this to see pages given twice and the orphan pages named again at the
        // end.
        if (pages.isEmpty() || pages.last() != file)
            pages << file;
    }
    return pages;
}

// Each test gets a fresh scratch folder. Its dir, write() and path() come from ScratchFolder, and
// relative sources such as "site" or "p.html" are resolved from that folder.
class CheckCommand : public orvane::test::ScratchFolder {
protected:
    // Runs the built executable with "check" put before the given arguments, in the scratch
    // folder, with input as its standard input when one is given. The outcome's finished,
    // exitCode, out and err are what every test reads.
    orvane::test::ChildOutcome check(const QStringList& args, const QByteArray* input = nullptr)
    {
        return orvane::test::runChild(
            QStringLiteral(ORVANE_EXE), QStringList {QStringLiteral("check")} + args, dir.path(), input);
    }
};

TEST_F(CheckCommand, SampleSiteHasNoErrors)
{
    // The sample site is expected to give no errors, so the exit status is 0. Its text summary
    // counts six pages.
    const auto r = check({QStringLiteral(ORVANE_SAMPLE_DIR)});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    EXPECT_TRUE(r.out.contains("6 pages: 0 errors, ")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("fortune/today.html\n")) << r.out.constData();

    // Every page uses <font>, which came with 2.0, and has no other
    // warning; the logo is counted.
    const auto json = check({QStringLiteral("--json"), QStringLiteral(ORVANE_SAMPLE_DIR)});
    // With --json each page is one JSON object on one line, so six lines mean six pages.
    const QList<QByteArray> pages = json.out.trimmed().split('\n');
    ASSERT_EQ(pages.size(), 6) << json.out.constData();
    bool logoCounted = false;
    for (const QByteArray& line : pages) {
        const QJsonObject page = QJsonDocument::fromJson(line).object();
        int fonts = 0;
        // Only warnings are looked at here. An error would already have made the exit status
        // nonzero, and notes are left aside.
        for (const QJsonValue finding : page.value("findings").toArray()) {
            if (finding.toObject().value("severity").toString() != "warning")
                continue;
            EXPECT_EQ(finding.toObject().value("rule").toString(), "html.font") << line.constData();
            ++fonts;
        }
        EXPECT_GE(fonts, 1) << line.constData();
        // The size note counts the page together with its pictures. At least one page of the
        // sample holds the logo, so one line must say it has one image.
        logoCounted = logoCounted || line.contains("1,364 with its 1 image");
    }
    EXPECT_TRUE(logoCounted) << json.out.constData();
}

TEST_F(CheckCommand, FolderIsCheckedPageByPageInNameOrderAndBadPagesDoNotStopIt)
{
    // b.html has three table cells, c.HTM has an upper-case extension, notes.txt has a name that
    // is not a page's, and z.chtml holds a lone high byte.
    write(QStringLiteral("site/b.html"), "<table><tr><td>x</td></tr></table>");
    write(QStringLiteral("site/a/c.HTM"), "<p>fine</p>");
    write(QStringLiteral("site/notes.txt"), "<table>");
    write(QStringLiteral("site/z.chtml"), "<p>\x80</p>");
    // missing.html does not exist. It comes after the folder in the output and is reported as
    // unreadable, and the run still covers every other page and ends with status 1 because some
    // pages have errors.
    const auto r = check({QStringLiteral("site"), QStringLiteral("missing.html")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    // Each page's block, a blank line, what the site as a whole holds (no
    // page links to any of the folder's pages), another blank line, then
    // the table of pages and the summary.
    const qsizetype blank = r.out.indexOf("\n\n");
    const qsizetype lastBlank = r.out.lastIndexOf("\n\n");
    ASSERT_GT(lastBlank, blank) << r.out.constData();
    // The length lastBlank - blank - 1 runs up to and includes the newline at lastBlank, so the
    // expected block ends with "\n". Example: blank 10 and lastBlank 50 give mid(12, 39), which
    // covers bytes 12 to 50.
    EXPECT_EQ(r.out.mid(blank + 2, lastBlank - blank - 1),
        "The site as a whole:\n"
        "site/a/c.HTM\n"
        "  page warning No page of the site links to this page. [site.orphan]\n"
        "site/b.html\n"
        "  page warning No page of the site links to this page. [site.orphan]\n"
        "site/z.chtml\n"
        "  page warning No page of the site links to this page. [site.orphan]\n")
        << r.out.constData();
    // In the pages' part, a line that does not start with a space is a page name. The order shows
    // the folder sorted by path with sub-folders in place (a/c.HTM before b.html), notes.txt left
    // out, and the command line's missing.html last.
    QList<QByteArray> pages;
    for (const QByteArray& line : r.out.left(blank).split('\n'))
        if (!line.startsWith(' '))
            pages << line;
    EXPECT_EQ(pages, (QList<QByteArray> {"site/a/c.HTM", "site/b.html", "site/z.chtml", "missing.html"}))
        << r.out.constData();
    EXPECT_TRUE(r.out.contains("\n  page error   The page cannot be read (missing.html: ")) << r.out.constData();
    // The message wrapped to 80 columns under itself, its rule after it,
    // the other cells of the table as one line.
    EXPECT_TRUE(r.out.contains("  1:1  error   <table> is a table, which no i-mode version has: a 501i shows\n"
                               "               only the text inside, unformatted. [html.table]\n"
                               "               html.table \xC3\x97"
                               "3: line 1\n"))
        << r.out.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();

    // A row per page in the order printed, then the totals, which the
    // summary repeats.
    const QList<QByteArray> table = r.out.mid(lastBlank + 2).trimmed().split('\n');
    // The table has seven lines: a header, a row for each of the four pages, the total row and the
    // summary.
    ASSERT_EQ(table.size(), 7) << r.out.constData();
    EXPECT_TRUE(table[0].startsWith("page ")) << table[0].constData();
    int sums[3] = {};
    // Rows 1 to 4 each hold the page name and three counts, which are summed column by column to
    // check the total row and the summary after it.
    for (int k = 1; k <= 4; ++k) {
        const QList<QByteArray> cells = table[k].simplified().split(' ');
        ASSERT_EQ(cells.size(), 4) << table[k].constData();
        EXPECT_EQ(cells[0], pages[k - 1]);
        for (int c = 0; c < 3; ++c)
            sums[c] += cells[c + 1].toInt();
    }
    // The second row is b.html, the second page printed, and its three table cells are three
    // errors.
    EXPECT_EQ(table[2].simplified().split(' ').at(1), "3") << "three table cells are three errors";
    EXPECT_EQ(table[5].simplified(),
        QByteArray("total ") + QByteArray::number(sums[0]) + ' ' + QByteArray::number(sums[1]) + ' '
            + QByteArray::number(sums[2]));
    EXPECT_TRUE(table[6].startsWith(
        "4 pages: " + QByteArray::number(sums[0]) + " errors, " + QByteArray::number(sums[1]) + " warnings"))
        << table[6].constData();
    // Three of the four pages have errors: every page except a/c.HTM, which holds only a plain
    // paragraph.
    EXPECT_TRUE(table[6].endsWith("; 3 pages with errors")) << table[6].constData();
}

TEST_F(CheckCommand, JsonIsOneObjectPerPage)
{
    // The link has a dial key and the picture sits beside the page, so image_bytes must equal the
    // GIF's size.
    write(QStringLiteral("p.html"), "<body>\n<a href=\"a.html\" accesskey=\"1\">A</a><img src=\"i.gif\">");
    write(QStringLiteral("i.gif"), kGif);
    const QByteArray input = "<font>x</font>";
    // "-" reads a page from standard input. It is the second source, so its object is the second
    // line, named "-".
    const auto r = check({QStringLiteral("--json"), QStringLiteral("p.html"), QStringLiteral("-")}, &input);
    ASSERT_TRUE(r.finished);
    // Exit 0: neither page has an error, since <font> is only a warning.
    EXPECT_EQ(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.constData();
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("page").toString(), "p.html");
    EXPECT_EQ(first.value("image_bytes").toInt(), kGif.size());
    const QJsonObject key = first.value("access_keys").toArray().at(0).toObject();
    EXPECT_EQ(key.value("key").toString(), "1");
    EXPECT_EQ(key.value("text").toString(), "A");
    // The target is the href resolved against the page's own address, so only its end is compared.
    EXPECT_TRUE(key.value("target").toString().endsWith("/a.html"));
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second.value("page").toString(), "-");
    const QJsonArray findings = second.value("findings").toArray();
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.at(1).toObject().value("kind").toString(), "html");
    EXPECT_EQ(findings.at(1).toObject().value("rule").toString(), "html.font");
    EXPECT_EQ(findings.at(1).toObject().value("line").toInt(), 1);
    EXPECT_EQ(findings.at(1).toObject().value("column").toInt(), 1);
    EXPECT_EQ(findings.at(0).toObject().value("column").toInt(), 0) << "the page as a whole has no column";
}

TEST_F(CheckCommand, AddressesInFoldersWithJapaneseNamesStayWhole)
{
    // A page in a folder named 日本: its dial key's target and its image
    // are found where they are, as convert and the screen find them.
    write(QStringLiteral("日本/p.html"), "<body>\n<a href=\"next.htm\" accesskey=\"1\">N</a><img src=\"i.gif\">");
    write(QStringLiteral("日本/i.gif"), kGif);
    // Exit status 0 and an image_bytes equal to the GIF's size show that the picture was found
    // inside the folder with the Japanese name.
    const auto r = check({QStringLiteral("--json"), QStringLiteral("日本/p.html")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject page = QJsonDocument::fromJson(r.out.trimmed()).object();
    const QString target = page.value("access_keys").toArray().at(0).toObject().value("target").toString();
    // The resolved target keeps the folder's Japanese name unescaped at its end. If it were
    // escaped, this comparison would fail.
    EXPECT_TRUE(target.endsWith(QStringLiteral("/日本/next.htm"))) << qPrintable(target);
    EXPECT_EQ(page.value("image_bytes").toInt(), kGif.size()) << r.out.constData();
}

TEST_F(CheckCommand, AddressIsFetchedWithItsImagesAsTheModel)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // The page names big.gif, which is served, and gone.gif, which has no route.
    server.setRoute(
        QStringLiteral("/i/p.html"), TestHttpServer::shiftJisPage("<body><img src=\"big.gif\"><img src=\"gone.gif\">"));
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    // The GIF followed by 6000 zero bytes is over 5,120 bytes on its own, whatever the page
    // weighs.
    gif.body = kGif + QByteArray(6000, '\0');
    server.setRoute(QStringLiteral("/i/big.gif"), gif);
    // "--model n" picks the N model, here given in lower case. The second address has no route, so
    // it cannot be fetched.
    const auto r = check({QStringLiteral("--format=gcc"), QStringLiteral("--model"), QStringLiteral("n"),
        server.url(QStringLiteral("/i/p.html")), server.url(QStringLiteral("/nothing.html"))});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("with its 1 image, over the 5,120-byte limit")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("Image gone.gif could not be read")) << r.out.constData();
    EXPECT_TRUE(r.out.contains(
        server.url(QStringLiteral("/nothing.html")).toUtf8() + ":1:1: error: The page cannot be fetched"))
        << r.out.constData();
    // The page, big.gif and gone.gif make at least three requests. The first request, for the
    // page, carries the chosen model's User-Agent.
    ASSERT_GE(server.requests().size(), 3);
    EXPECT_EQ(server.requests().first().header("User-Agent"), "DoCoMo/1.0/N501i");
}

TEST_F(CheckCommand, ACrawledSiteIsCheckedWithItsBrokenLinks)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute(QStringLiteral("/s/index.html"),
        TestHttpServer::shiftJisPage("<body>\n<a href=\"a.html\">a</a>\n<a href=\"gone.html\">gone</a></body>"));
    server.setRoute(QStringLiteral("/s/a.html"), TestHttpServer::shiftJisPage("<body><a href=\"index.html\">top</a>"));
    const QString top = server.url(QStringLiteral("/s/index.html"));
    const auto r = check({QStringLiteral("--format=gcc"), QStringLiteral("--crawl"), top});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(top.toUtf8() + ":3:1: error: The link leads to gone.html")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("[site.link-broken]")) << r.out.constData();
    // a.html links back to index.html, which was already fetched, and a.html itself is fetched
    // only once.
    EXPECT_EQ(server.requestCount(QStringLiteral("/s/a.html")), 1);
    // At most the pages asked for; a limit without a crawl makes no sense.
    const auto one = check({QStringLiteral("--format=json"), QStringLiteral("--crawl"), top,
        QStringLiteral("--max-pages"), QStringLiteral("1")});
    EXPECT_EQ(one.out.count('\n'), 1) << one.out.constData();
    // The limit reached, told on the crawl's first page among its own findings.
    QStringList rules;
    const QJsonObject first = QJsonDocument::fromJson(one.out).object();
    // The notes count is 2: the size note and the crawl-limit note.
    EXPECT_EQ(first.value("notes").toInt(), 2) << one.out.constData();
    const QJsonArray findings = first.value("findings").toArray();
    for (const QJsonValue finding : findings)
        rules << finding.toObject().value("rule").toString();
    EXPECT_EQ(rules, (QStringList {"size.within", "site.crawl-limit"})) << one.out.constData();
    EXPECT_TRUE(one.out.contains(
        "The crawl stopped at its limit of fetches (--max-pages 1). Pages it found and did not check: 2."))
        << one.out.constData();
    // --max-pages without --crawl is a command-line error, which gives status 2.
    EXPECT_EQ(check({QStringLiteral("--max-pages"), QStringLiteral("3"), top}).exitCode, 2);
}

// A hostile site, generated as it is asked: /h/LINKS-PICTURES-GONE/N.html
// is a page with LINKS links to further pages of the same kind, PICTURES
// pictures (each a GIF) and GONE links to pages the site lacks. Every
// fetch counts toward --max-pages, pictures and links that lead nowhere
// too, and the server sees no more; the report says what was left
// unchecked. (The memory of such a crawl is fetch_bounds_bench's.)
TEST_F(CheckCommand, AHostileSiteCannotMakeACrawlFetchOrKeepWithoutBound)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // Answers are made from the path. Anything under /pic/ is the GIF. /h/L-P-G/N.html is built
    // from its four numbers. Any other path gets nullopt, which the server answers as missing; the
    // rows expect that answer to be HTTP 404.
    server.setResolver([](const TestHttpServer::Request& request) -> std::optional<TestHttpServer::Response> {
        if (request.path.startsWith("/pic/")) {
            TestHttpServer::Response gif;
            gif.headers = {{"Content-Type", "image/gif"}};
            gif.body = kGif;
            return gif;
        }
        static const QRegularExpression page(QStringLiteral("^/h/(\\d+)-(\\d+)-(\\d+)/(\\d+)\\.html$"));
        const QRegularExpressionMatch kind = page.match(QString::fromLatin1(request.path));
        if (!kind.hasMatch())
            return std::nullopt;
        // Page N links to pages N*1000000+k+1, so each parent's children have their own addresses
        // as long as LINKS stays under a million, and the crawl never runs out of new pages.
        // Example: page 1 links to 1000001, 1000002 and so on.
        const qint64 n = kind.captured(4).toLongLong();
        const QByteArray from = QByteArray::number(n);
        QByteArray body = "<html><body>\n";
        const qint64 links = kind.captured(1).toLongLong();
        const qint64 gone = kind.captured(3).toLongLong();
        // Real links and gone links are written in turn, so the first links of a page mix both
        // kinds and the crawl's per-page limit cuts into both.
        for (qint64 k = 0; k < std::max(links, gone); ++k) {
            if (k < links)
                body += "<a href=\"" + QByteArray::number(n * 1000000 + k + 1) + ".html\">x</a>\n";
            if (k < gone)
                body += "<a href=\"/gone/" + from + "-" + QByteArray::number(k) + ".html\">x</a>\n";
        }
        // Picture names hold the page number and an index, so no two pages share a picture
        // address.
        for (qint64 k = 0; k < kind.captured(2).toLongLong(); ++k)
            body += "<img src=\"/pic/" + from + "-" + QByteArray::number(k) + ".gif\">\n";
        return TestHttpServer::shiftJisPage(body + "</body></html>");
    });

    const struct {
        const char* name;
        const char* kind; // LINKS-PICTURES-GONE
        int maxPages;
        QList<QByteArray> says; // in the output
    } rows[] = {
        {"links that lead nowhere", "0-0-5000", 2,
            {"The crawl stopped at its limit of fetches (--max-pages 2). Pages it found and did not check: 299.",
                "Links of the page not followed, the first here: 4,700. A crawl follows at most 300 links of a page, to "
                "addresses of at most 2,048 bytes.",
                "which cannot be had (The page cannot be fetched (HTTP status 404).)", "[site.link-limit]",
                "[site.crawl-limit]", "[site.link-broken]"}},
        {"thousands of pictures", "0-3000-0", 20,
            {"2950 more images from here on were not read", "[read.image-limit]",
                "pictures of its pages were left unfetched", "not fetched: the crawl had made the fetches"}},
        {"pages of every kind", "2000-200-2000", 60,
            {"[site.link-limit]", "150 more images from here on were not read", "[site.crawl-limit]"}},
        {"pages of 20,000 links", "20000-0-0", 10,
            {"Links of the page not followed, the first here: 19,700.", "[site.crawl-limit]"}},
    };
    // The request log is cleared for each row, so the bounds below count only that row's fetches.
    for (const auto& row : rows) {
        server.clearRequests();
        // The kind goes into the starting address. Example: "0-0-5000" starts at
        // /h/0-0-5000/1.html.
        const QString start = server.url(QStringLiteral("/h/%1/1.html").arg(QLatin1String(row.kind)));
        // Each row runs the executable directly, with no standard input, so that it can add
        // --crawl and the row's limit.
        const auto r = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
            {QStringLiteral("check"), QStringLiteral("--format=gcc"), QStringLiteral("--crawl"), start,
                QStringLiteral("--max-pages"), QString::number(row.maxPages)},
            dir.path());
        ASSERT_TRUE(r.finished) << row.name << (r.hung ? " hung" : " did not finish");
        EXPECT_EQ(r.exitCode, 1) << row.name << ": " << r.err.constData();
        // Together with the next check, this requires exactly maxPages requests. Example: in the
        // first row, two fetches are the page and one 404, and 299 of the 300 followed links are
        // left, as its message says.
        EXPECT_LE(server.requests().size(), row.maxPages) << row.name;
        EXPECT_GE(server.requests().size(), row.maxPages) << row.name << ": a crawl uses the fetches it has";
        // In the first row 5000 - 300 = 4,700 links are not followed, and in the last row 20000 -
        // 300 = 19,700. In both picture rows the messages leave 50 images of a page: 3000 - 2950
        // and 200 - 150.
        for (const QByteArray& said : row.says)
            EXPECT_TRUE(r.out.contains(said)) << row.name << ": no \"" << said.constData() << "\" in\n"
                                              << r.out.left(4000).constData();
    }
}

// A web page's picture at a local file is never opened, however the page
// names it (the file's address, or a <base> at its folder), in a crawl as
// for one address, and is told as a fault of the page; a local page's
// local picture is read as ever.
TEST_F(CheckCommand, AWebPagesPictureNeverOpensALocalFile)
{
    write(QStringLiteral("secret/shadow.gif"), kGif);
    const QString secret = path(QStringLiteral("secret/shadow.gif"));
    const QByteArray file = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray folder = QUrl::fromLocalFile(path(QStringLiteral("secret"))).toEncoded() + "/";
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // named.html gives the local address directly. based.html reaches it through <base> and a
    // relative name. top.html links to both of them for the crawl row.
    server.setRoute(QStringLiteral("/w/named.html"), TestHttpServer::shiftJisPage("<img src=\"" + file + "\">"));
    server.setRoute(QStringLiteral("/w/based.html"),
        TestHttpServer::shiftJisPage("<base href=\"" + folder + "\"><img src=\"shadow.gif\">"));
    server.setRoute(QStringLiteral("/w/top.html"),
        TestHttpServer::shiftJisPage("<a href=\"named.html\">n</a><a href=\"based.html\">b</a>"));
    // A local page naming the same local file: in this case the picture is expected to be read.
    write(QStringLiteral("local.html"), "<img src=\"" + file + "\">");

    const QByteArray isLocal = "is a local file: a web page's picture is never read from one, and the handset cannot "
                               "show it. [image.local]";
    const struct {
        const char* name;
        QStringList args;
        bool opened;
        QByteArray says;
    } rows[] = {
        {"web page naming the file", {server.url(QStringLiteral("/w/named.html"))}, false, isLocal},
        {"web page with its base at the folder", {server.url(QStringLiteral("/w/based.html"))}, false, isLocal},
        {"crawled site", {QStringLiteral("--crawl"), server.url(QStringLiteral("/w/top.html"))}, false, isLocal},
        {"local page", {QStringLiteral("local.html")}, true, "with its 1 image"},
    };
    for (const auto& row : rows) {
        // A new watcher is made for each row, so that its count holds only that row's opens of the
        // file.
        orvane::test::FileOpens opens(secret);
        ASSERT_TRUE(opens.watching());
        const auto r = check(QStringList {QStringLiteral("--format=gcc")} + row.args);
        ASSERT_TRUE(r.finished) << row.name;
        EXPECT_EQ(opens.count() > 0, row.opened) << row.name << "\n" << r.out.constData();
        EXPECT_TRUE(r.out.contains(row.says)) << row.name << "\n" << r.out.constData();
        // Only the web rows must fail. The local page's picture is read, so it adds no error of
        // its own.
        if (!row.opened) {
            EXPECT_EQ(r.exitCode, 1) << row.name << ": an error of the page";
        }
    }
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
    // The captures are served from archiveServer. site only gives the addresses the pages are
    // known by, and it must receive no request.
    orvane::test::WaybackStandIn archive(archiveServer);
    const QString page = site.url(QStringLiteral("/i/p.html"));
    archive.capture(page, QStringLiteral("20010605120000"),
        TestHttpServer::shiftJisPage("<body><img src=\"/i/a.gif\"><a href=\"b.html\" accesskey=\"1\">b</a>"), true);
    TestHttpServer::Response gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    gif.body = kGif;
    archive.capture(site.url(QStringLiteral("/i/a.gif")), QStringLiteral("20010605120000"), gif);
    // --archive takes the date asked for, here the year 2001, and --archive-server points the tool
    // at the local archive server.
    const QStringList from {
        QStringLiteral("--archive"), QStringLiteral("2001"), QStringLiteral("--archive-server"), archive.server()};

    const auto r = check(QStringList {QStringLiteral("--json")} + from + QStringList {page});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject report = QJsonDocument::fromJson(r.out.trimmed()).object();
    EXPECT_EQ(report.value("image_bytes").toInt(), kGif.size()) << r.out.constData();
    // The link target is given in the site's own address, not in the archive's.
    EXPECT_EQ(report.value("access_keys").toArray().at(0).toObject().value("target").toString(),
        site.url(QStringLiteral("/i/b.html")));

    // convert is run with the same archive options and writes out.htm, which must also keep the
    // site's address for the link.
    const auto converted = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        QStringList {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out.htm")} + from
            + QStringList {page},
        dir.path());
    ASSERT_TRUE(converted.finished);
    EXPECT_EQ(converted.exitCode, 0) << converted.err.constData();
    QFile out(dir.filePath(QStringLiteral("out.htm")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains(site.url(QStringLiteral("/i/b.html")).toLatin1()));
    // Neither check nor convert reached the site itself.
    EXPECT_EQ(site.requests().size(), 0);
    // Every archive request starts with /web/2001, the date that was asked for.
    for (const auto& request : archiveServer.requests())
        EXPECT_TRUE(request.target.startsWith("/web/2001")) << request.target.constData();
}

// A folder holding a link to /dev/zero, a pipe nobody writes to and a 2 GB
// file: those are reported for what they are, the rest are checked, and
// the whole run takes no more than a page's worth of each.
TEST_F(CheckCommand, PagesThatAreNotPlainFilesOrTooLargeAreReportedAndTheRestChecked)
{
    write(QStringLiteral("site/a.html"), "<p>fine</p>");
    // A symbolic link to /dev/zero, named like a page, which a plain read would never finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("site/zero.html"))));
    // A named pipe with no writer: a blocking open or read of it would wait for ever, so the
    // finished check below would fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("site/pipe.html"))).constData(), 0600), 0);
    {
        // resize makes a 2 GiB file, since qint64(2) << 30 is 2,147,483,648 bytes, without writing
        // its contents.
        QFile sparse(path(QStringLiteral("site/huge.html")));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(2) << 30));
    }
    write(QStringLiteral("site/z.html"), "<table><tr><td>x</td></tr></table>");
    // zero.html is also given on its own after the folder, so it is checked twice.
    const auto r = check({QStringLiteral("--format=gcc"), QStringLiteral("site"), QStringLiteral("site/zero.html")});
    ASSERT_TRUE(r.finished) << "still reading";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("site/huge.html:1:1: error: The page cannot be read (site/huge.html: page too large"))
        << r.out.constData();
    for (const char* page : {"site/pipe.html", "site/zero.html"})
        EXPECT_TRUE(r.out.contains(
            QByteArray(page) + ":1:1: error: The page cannot be read (" + page + ": not a regular file)."))
            << r.out.constData();
    EXPECT_TRUE(r.out.contains("site/a.html:1:1: note:")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("<table> is a table")) << r.out.constData();
    // The link to /dev/zero comes twice, as a page of the folder and as given;
    // then the pages of the folder that no page links to.
    EXPECT_EQ(pagesNamed(r.out),
        (QList<QByteArray> {"site/a.html", "site/huge.html", "site/pipe.html", "site/z.html", "site/zero.html",
            "site/a.html", "site/z.html"}))
        << r.out.constData();
    EXPECT_EQ(r.out.count("site/zero.html:1:1: error: The page cannot be read"), 2) << r.out.constData();

    // The source is "-" with /dev/zero as standard input and a 30-second limit. The tool must stop
    // at the page size and report it, instead of reading for ever.
    const auto endless = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        {QStringLiteral("check"), QStringLiteral("--format=gcc"), QStringLiteral("-")}, dir.path(), nullptr, 30000,
        orvane::test::environmentIn(), QStringLiteral("/dev/zero"));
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
    // bomb(256 << 20) packs 268,435,456 bytes of content. The route serves it with gzip encoding,
    // so a client that unpacks it in full would hold that much.
    TestHttpServer::Response bomb = TestHttpServer::shiftJisPage(orvane::test::bomb(256 << 20));
    bomb.headers.append(TestHttpServer::Header {"Content-Encoding", "gzip"});
    server.setRoute(QStringLiteral("/bomb.html"), bomb);
    // Three addresses with schemes that no fetch serves. Each gets the same sentence, so it
    // appears three times.
    const auto r = check({QStringLiteral("--format=gcc"), server.url(QStringLiteral("/bomb.html")),
        QStringLiteral("javascript:alert(1)"), QStringLiteral("about:blank"), QStringLiteral("tel:0312345678")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("The page cannot be fetched (the page's compression is broken or too large"))
        << r.out.constData();
    EXPECT_EQ(r.out.count("use an http://, https:// or file:// address, or a local path"), 3) << r.out.constData();
}

TEST_F(CheckCommand, BadCommandLinesGiveOneLineAndStatusTwo)
{
    // Each bad command line gives exactly this one line on standard error, status 2 and nothing on
    // standard output.
    const struct {
        QStringList args;
        const char* says;
    } rows[] = {
        {{}, "orvane check: no SOURCE given\n"},
        {{QStringLiteral("--model"), QStringLiteral("X"), QStringLiteral("p.html")},
            "orvane check: unknown model X (use D, P or N)\n"},
        {{QStringLiteral("--nope"), QStringLiteral("p.html")}, "orvane check: unknown option --nope\n"},
        {{QStringLiteral("-"), QStringLiteral("-")}, "orvane check: standard input (-) given more than once\n"},
        {{QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("p.html")},
            "orvane check: unknown format xml (use text, json or gcc)\n"},
        {{QStringLiteral("--json"), QStringLiteral("--format=gcc"), QStringLiteral("p.html")},
            "orvane check: --json and --format gcc ask for two formats\n"},
        {{QStringLiteral("--format")}, "orvane check: option --format needs a value\n"},
        {{QStringLiteral("--max-warnings"), QStringLiteral("many"), QStringLiteral("p.html")},
            "orvane check: --max-warnings takes a number of warnings, not \"many\"\n"},
        {{QStringLiteral("--max-warnings=-1"), QStringLiteral("p.html")},
            "orvane check: --max-warnings takes a number of warnings, not \"-1\"\n"},
        {{QStringLiteral("--errors-only"), QStringLiteral("--max-warnings"), QStringLiteral("0"),
             QStringLiteral("p.html")},
            "orvane check: --errors-only leaves no warnings for --max-warnings to count\n"},
        {{QStringLiteral("--ignore=."), QStringLiteral("p.html")}, "orvane check: --ignore needs a rule's name\n"},
        {{QStringLiteral("--ignore")}, "orvane check: option --ignore needs a value\n"},
        {{QStringLiteral("--rules"), QStringLiteral("p.html")}, "orvane check: --rules takes no SOURCE\n"},
    };
    for (const auto& row : rows) {
        const auto r = check(row.args);
        EXPECT_EQ(r.exitCode, 2) << row.says;
        EXPECT_EQ(r.err, row.says);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // --help is run without DISPLAY or QT_QPA_PLATFORM and must still print the usage and exit 0.
    const auto help = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
        {QStringLiteral("check"), QStringLiteral("--help")}, dir.path(), nullptr, 60000, [] {
            QProcessEnvironment env = orvane::test::environmentIn();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            return env;
        }());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: orvane check [--model D|P|N] [--format text|json|gcc] [--errors-only]\n"
                                    "                    [--ignore RULE]... [--max-warnings N]\n"))
        << help.out.constData();
    // Every line of the help fits in 80 bytes.
    for (const QByteArray& line : help.out.split('\n'))
        EXPECT_LE(line.size(), 80) << line.constData();
}

// Columns a line takes on a terminal: the Japanese and full-width forms of
// these tests two each.
int columns(const QByteArray& utf8)
{
    // Code units from U+3000 to U+9FFF and from U+FF01 to U+FF60 count as two columns and every
    // other unit as one. Example: "日本a" is 2 + 2 + 1 = 5 columns, and "×" counts as one.
    int used = 0;
    for (const QChar c : QString::fromUtf8(utf8))
        used += (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF60)
            ? 2
            : 1;
    return used;
}

// A page with a finding on the whole page, findings of one rule on
// several lines and a long one quoting Japanese page text.
const QByteArray kManyFindings = "<a href=\"javascript:alert(\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x92\xb7\x82\xa2"
                                 "\x95\xb6\x8e\x9a\x97\xf1\x82\xc5\x82\xb7\x93\xfa\x96\x7b\x8c\xea\x82\xcc"
                                 "\x92\xb7\x82\xa2\x95\xb6\x8e\x9a\x97\xf1\x82\xc5\x82\xb7)\">a</a>\n"
                                 "<table><tr><td>x</td></tr></table>\n"
    + QByteArray("<font>f</font>\n").repeated(12);

TEST_F(CheckCommand, EveryFormatGivesEveryFindingWithItsRule)
{
    // The same page is checked three times, once in each format, so the outputs can be compared
    // finding by finding.
    write(QStringLiteral("p.html"), kManyFindings);
    const auto json = check({QStringLiteral("--json"), QStringLiteral("p.html")});
    const auto gcc = check({QStringLiteral("--format"), QStringLiteral("gcc"), QStringLiteral("p.html")});
    const auto text = check({QStringLiteral("p.html")});
    // Each format ends with status 1, because the table cells are errors.
    for (const auto* r : {&json, &gcc, &text}) {
        ASSERT_TRUE(r->finished);
        EXPECT_EQ(r->exitCode, 1) << r->out.constData();
    }

    // gcc: every finding of the JSON on a line of its own, none grouped; an
    // unknown line or column is 1.
    const QJsonArray findings = QJsonDocument::fromJson(json.out).object().value("findings").toArray();
    // The expected gcc lines are built from the JSON findings. perRule counts the findings of each
    // rule for the text checks below.
    QList<QByteArray> expected;
    QMap<QString, int> perRule;
    bool wholePage = false;
    for (const QJsonValue value : findings) {
        const QJsonObject f = value.toObject();
        ASSERT_FALSE(f.value("rule").toString().isEmpty()) << QJsonDocument(f).toJson().constData();
        ++perRule[f.value("rule").toString()];
        wholePage = wholePage || f.value("line").toInt() == 0;
        expected << "p.html:" + QByteArray::number(std::max(1, f.value("line").toInt())) + ':'
                + QByteArray::number(std::max(1, f.value("column").toInt())) + ": "
                + f.value("severity").toString().toUtf8() + ": " + f.value("message").toString().toUtf8() + " ["
                + f.value("rule").toString().toUtf8() + ']';
    }
    EXPECT_TRUE(wholePage);
    // An exact match also proves the order: gcc lists the findings as the JSON does, one per line.
    EXPECT_EQ(gcc.out.trimmed().split('\n'), expected) << gcc.out.constData();
    // Twelve <font> lines give twelve warnings, and the three table cells give three errors.
    EXPECT_EQ(perRule.value("html.font"), 12);
    EXPECT_EQ(perRule.value("html.table"), 3);

    // Text: each rule once in full, its other findings as one line of line
    // numbers; a long list says how many more; nothing wider than 80
    // columns, continuation lines under the message.
    for (auto rule = perRule.begin(); rule != perRule.end(); ++rule)
        EXPECT_EQ(text.out.count("[" + rule.key().toUtf8() + "]"), 1) << rule.key().toStdString();
    EXPECT_TRUE(text.out.contains("html.table \xC3\x97"
                                  "3: line 2\n"))
        << text.out.constData();
    EXPECT_TRUE(text.out.contains("html.font \xC3\x97"
                                  "12: lines 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 and 2 more\n"))
        << text.out.constData();
    EXPECT_TRUE(text.out.contains("\xE6\x97\xA5\xE6\x9C\xAC")) << "the page's Japanese, as UTF-8";
    const QList<QByteArray> lines = text.out.split('\n');
    for (const QByteArray& line : lines)
        EXPECT_LE(columns(line), 80) << line.constData();
    // After the page's name, a line is blank, the summary, a finding's first line (two spaces and
    // then text), or a continuation indented exactly 15 spaces. The "rule ×n" lines count as
    // continuations.
    int continuations = 0;
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty() || line.startsWith("1 page:") || (line.startsWith("  ") && line[2] != ' '))
            continue; // the summary, or a finding's first line
        EXPECT_TRUE(line.startsWith(QByteArray(15, ' ')) && line[15] != ' ') << line.constData();
        ++continuations;
    }
    EXPECT_GE(continuations, 3) << text.out.constData();
    // A single page has no table of pages and no total row.
    EXPECT_FALSE(text.out.contains("\ntotal ")) << "no table for one page";
}

TEST_F(CheckCommand, OptionsLeaveOutFindingsAndSetTheExitStatus)
{
    // Three table cells (errors), <font> and <blink> (warnings), the size
    // (a note).
    write(QStringLiteral("p.html"), "<table><tr><td>x</td></tr></table>\n<font>a</font>\n<blink>b</blink>\n");
    // Rows say which rules must be shown or hidden in gcc output, the text summary to find, and
    // the exact standard error.
    const QString table = QStringLiteral("html.table");
    const struct {
        QStringList args;
        int exitCode;
        QStringList shown;
        QStringList hidden;
        const char* summary;
        const char* err;
    } rows[] = {
        {{}, 1, {table, "html.font", "html.later", "size.within"}, {}, "3 errors, 2 warnings, 1 note;", ""},
        {{"--errors-only"}, 1, {table}, {"html.font", "html.later", "size.within"}, "3 errors, 0 warnings, 0 notes;",
            ""},
        {{"--ignore", table}, 0, {"html.font", "html.later"}, {table}, "0 errors, 2 warnings, 1 note;", ""},
        // A family, with or without its dot; given again for more.
        {{"--ignore", "html."}, 0, {"size.within"}, {table, "html.font", "html.later"}, "0 errors, 0 warnings", ""},
        {{"--ignore=html"}, 0, {"size.within"}, {table, "html.font"}, "0 errors, 0 warnings", ""},
        {{"--ignore", table, "--ignore", "size"}, 0, {"html.font"}, {table, "size.within"},
            "0 errors, 2 warnings, 0 notes;", ""},
        // Not a family: a name ends at a dot. Said, and nothing left out.
        {{"--ignore", "htm"}, 1, {table, "html.font"}, {}, "3 errors",
            "orvane check: --ignore htm names no rule (see --rules)\n"},
        // Warnings fail a run only beyond the number allowed.
        {{"--ignore", table, "--max-warnings", "2"}, 0, {"html.font"}, {}, "2 warnings", ""},
        {{"--ignore", table, "--max-warnings=1"}, 1, {"html.font"}, {}, "; 2 warnings, more than the 1 allowed\n",
            "orvane check: 2 warnings, more than the 1 allowed\n"},
        {{"--ignore", table, "--ignore", "html.font", "--max-warnings", "0"}, 1, {"html.later"}, {"html.font"},
            "1 warning,", "orvane check: 1 warning, more than the 0 allowed\n"},
    };
    // The gcc run checks which rule names appear and what goes to standard error. The text run
    // checks the summary. Both runs must give the row's exit status.
    for (const auto& row : rows) {
        const QString name = row.args.join(QLatin1Char(' '));
        // Example: for "--ignore htm" the name ends at no dot, so it names no family. The error
        // line is printed, nothing is left out and the three errors still give status 1.
        const auto gcc = check(QStringList {QStringLiteral("--format=gcc")} + row.args + QStringList {"p.html"});
        const auto text = check(row.args + QStringList {"p.html"});
        ASSERT_TRUE(gcc.finished && text.finished) << qPrintable(name);
        EXPECT_EQ(gcc.exitCode, row.exitCode) << qPrintable(name);
        EXPECT_EQ(text.exitCode, row.exitCode) << qPrintable(name);
        for (const QString& rule : row.shown)
            EXPECT_TRUE(gcc.out.contains("[" + rule.toUtf8() + "]")) << qPrintable(name + " shows " + rule);
        for (const QString& rule : row.hidden)
            EXPECT_FALSE(gcc.out.contains("[" + rule.toUtf8() + "]")) << qPrintable(name + " hides " + rule);
        EXPECT_TRUE(text.out.contains(row.summary)) << qPrintable(name) << "\n" << text.out.constData();
        // Example: with --max-warnings=1 the two font and blink warnings are one too many. The run
        // fails with status 1 and says so on standard error.
        EXPECT_EQ(gcc.err, row.err) << qPrintable(name);
    }
}

TEST_F(CheckCommand, SourcesWithNoPageAtAllAreAnError)
{
    // notes.txt is not a page. The rows expect that work.htm does not make "empty" a source of
    // pages either.
    write(QStringLiteral("empty/notes.txt"), "<table>");
    write(QStringLiteral("empty/work.htm"), "<p>this program's own</p>");
    QDir(dir.path()).mkpath(QStringLiteral("none"));
    write(QStringLiteral("p.html"), "<p>fine</p>");
    const struct {
        QStringList args;
        int exitCode;
        const char* err;
    } rows[] = {
        {{"none"}, 1, "orvane check: no pages\n"},
        {{"none", "empty"}, 1, "orvane check: no pages\n"},
        {{"--json", "empty"}, 1, "orvane check: no pages\n"},
        {{"none", "p.html"}, 0, ""},
    };
    for (const auto& row : rows) {
        const auto r = check(row.args);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, row.exitCode) << qPrintable(row.args.join(' '));
        EXPECT_EQ(r.err, row.err) << qPrintable(row.args.join(' '));
        // A run that fails for want of pages writes nothing to standard output, in JSON as in
        // text.
        if (row.exitCode) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        }
    }
}

TEST_F(CheckCommand, FilesBelowTheCurrentFolderAreNamedFromIt)
{
    write(QStringLiteral("site/index.html"), "<a href=\"a.html\">a</a>");
    write(QStringLiteral("site/a.html"), "<p>a</p>");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("o.html"));
    QFile page(outside);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>o</p>");
    page.close();

    // The sources are an absolute path inside the scratch folder, a path starting with "./" and a
    // file in a folder outside it.
    const QStringList sources {path(QStringLiteral("site")), QStringLiteral("./site/a.html"), outside};
    const auto gcc = check(QStringList {QStringLiteral("--format=gcc")} + sources);
    const auto json = check(QStringList {QStringLiteral("--json")} + sources);
    // Paths below the current folder are printed relative to it, so both forms become site/…,
    // while the outside file keeps its absolute path. a.html comes twice: once from the folder and
    // once as given.
    const QList<QByteArray> named = pagesNamed(gcc.out);
    EXPECT_EQ(named, (QList<QByteArray> {"site/a.html", "site/index.html", "site/a.html", outside.toUtf8()}))
        << gcc.out.constData();
    QStringList pages;
    for (const QByteArray& line : json.out.trimmed().split('\n'))
        pages << QJsonDocument::fromJson(line).object().value("page").toString();
    EXPECT_EQ(pages, (QStringList {"site/a.html", "site/index.html", "site/a.html", outside}));
}

TEST_F(CheckCommand, RulesAreListedAndTheManualPageTellsEveryOne)
{
    const auto text = check({QStringLiteral("--rules")});
    const auto json = check({QStringLiteral("--rules"), QStringLiteral("--format=json")});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    ASSERT_EQ(json.exitCode, 0) << json.err.constData();
    // The manual page's source is found relative to the sample folder.
    QFile manual(QStringLiteral(ORVANE_SAMPLE_DIR "/../orvane.1.in"));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QByteArray roff = manual.readAll();

    // With --format=json each rule is one JSON object on its own line, with its name, severity and
    // summary.
    const QList<QByteArray> rules = json.out.trimmed().split('\n');
    EXPECT_GE(rules.size(), 20);
    QSet<QString> names;
    for (const QByteArray& line : rules) {
        const QJsonObject rule = QJsonDocument::fromJson(line).object();
        const QString name = rule.value("rule").toString();
        EXPECT_TRUE(name.contains('.')) << line.constData();
        EXPECT_FALSE(names.contains(name)) << "named twice: " << qPrintable(name);
        names.insert(name);
        EXPECT_TRUE(QStringList({"error", "warning", "note"}).contains(rule.value("severity").toString()))
            << line.constData();
        EXPECT_FALSE(rule.value("summary").toString().isEmpty()) << line.constData();
        // As a row of the table, and in the manual page (where roff
        // writes a minus as "\-").
        EXPECT_TRUE(text.out.contains("\n" + name.toUtf8() + "  ")) << qPrintable(name);
        // roff writes a minus as "\-", so "site.link-broken" must appear as ".B
        // site.link\-broken".
        EXPECT_TRUE(roff.contains(".B " + name.toUtf8().replace("-", "\\-") + "\n")) << qPrintable(name);
    }
    EXPECT_TRUE(names.contains("site.orphan"));
    for (const QByteArray& line : text.out.split('\n'))
        EXPECT_LE(line.size(), 80) << line.constData();
}

// The user's language from the locale (LC_ALL, else LC_MESSAGES, else LANG):
// Japanese messages and headings in Japanese, English otherwise; rule
// names, gcc's severities and the exit status the same in both.
TEST_F(CheckCommand, ReasonsAPageCannotBeReadAreInTheUsersLanguage)
{
    // Not a plain file: a named pipe, which is never read.
    const QString pipe = dir.filePath(QStringLiteral("pipe.html"));
    // The pipe is never opened for reading, so the run ends and reports the reason in the chosen
    // language.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* lang;
        const char* said;
    } rows[] = {
        {"C", "pipe.html:1:1: error: The page cannot be read (pipe.html: not a regular file). [read.page]"},
        {"ja_JP.UTF-8",
            "pipe.html:1:1: error: ページを読めません（pipe.html: ふつうのファイルではありません）。 [read.page]"},
    };
    // Only LANG changes between the rows. The file, line, column, gcc severity and rule name stay
    // the same in both.
    for (const auto& row : rows) {
        QProcessEnvironment env = orvane::test::environmentIn();
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(row.lang));
        const auto run = orvane::test::runChild(QStringLiteral(ORVANE_EXE),
            {QStringLiteral("check"), QStringLiteral("--format=gcc"), QStringLiteral("pipe.html")}, dir.path(), nullptr,
            60000, env);
        ASSERT_TRUE(run.finished) << row.lang;
        EXPECT_EQ(run.exitCode, 1) << row.lang;
        // The whole output is compared, so it must hold exactly one finding, for the pipe, and
        // nothing else.
        EXPECT_EQ(QString::fromUtf8(run.out).trimmed(), QString::fromUtf8(row.said)) << row.lang;
    }
}

TEST_F(CheckCommand, MessagesAreInTheUsersLanguage)
{
    // The page is 35 + 15 + 3000 = 3,050 bytes. That is under the 5 KB limit but over 2 KB, which
    // gives the size note. It also has three table errors and one font warning.
    write(QStringLiteral("p.html"), "<table><tr><td>x</td></tr></table>\n<font>a</font>\n" + QByteArray(3000, 'x'));
    const QString ja = QStringLiteral("ja_JP.UTF-8");
    const struct {
        const char* name;
        QList<std::pair<QString, QString>> set;
        bool japanese;
    } rows[] = {
        {"LANG=C", {{"LANG", "C"}}, false},
        {"LANG Japanese", {{"LANG", ja}}, true},
        {"LC_MESSAGES Japanese", {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", ja}}, true},
        {"LC_ALL English over LANG", {{"LANG", ja}, {"LC_ALL", "en_US.UTF-8"}}, false},
        {"LC_ALL Japanese over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ja}}, true},
    };
    // The locale variables are set on top of the test environment, in the row's order. LC_ALL wins
    // over LC_MESSAGES, which wins over LANG.
    for (const auto& row : rows) {
        QProcessEnvironment env = orvane::test::environmentIn();
        for (const auto& [name, value] : row.set)
            env.insert(name, value);
        const auto run = [&](const QStringList& args) {
            return orvane::test::runChild(QStringLiteral(ORVANE_EXE), QStringList {QStringLiteral("check")} + args,
                dir.path(), nullptr, 60000, env);
        };
        const auto text = run({QStringLiteral("p.html")});
        const auto gcc = run({QStringLiteral("--format=gcc"), QStringLiteral("p.html")});
        // --max-pages without --crawl gives status 2, and the message is in the chosen language
        // too.
        const auto bad = run({QStringLiteral("--max-pages=3"), QStringLiteral("p.html")});
        ASSERT_TRUE(text.finished && gcc.finished && bad.finished) << row.name;
        EXPECT_EQ(text.exitCode, 1) << row.name;
        EXPECT_EQ(gcc.exitCode, 1) << row.name;
        EXPECT_EQ(bad.exitCode, 2) << row.name;
        const QString out = QString::fromUtf8(text.out);
        const QStringList lines = QString::fromUtf8(gcc.out).trimmed().split(QLatin1Char('\n'));
        // Five gcc lines: the size note, the three table cells and the font warning.
        ASSERT_EQ(lines.size(), 5) << row.name << "\n" << gcc.out.constData();
        if (row.japanese) {
            EXPECT_TRUE(out.contains(QStringLiteral("\n  2:1    警告   <font> は i-mode HTML 2.0 で加わったもの")))
                << row.name << "\n"
                << text.out.constData();
            EXPECT_TRUE(out.contains(QStringLiteral("html.table ×3: 1 行目\n"))) << row.name;
            EXPECT_TRUE(
                out.endsWith(QStringLiteral("1 ページ: エラー 3 件、警告 1 件、情報 1 件; エラーのあるページ 1\n")))
                << row.name << "\n"
                << text.out.constData();
            EXPECT_EQ(lines[0],
                QStringLiteral("p.html:1:1: note: ページは 3,050 バイトで、5KBの上限内ですが、"
                               "2KBを超えると問題の出る機種もありました。 [size.trouble]"));
            EXPECT_EQ(lines[1],
                QStringLiteral("p.html:1:1: error: <table> は表（テーブル）で、どのバージョンのi-modeにもありません。"
                               "501iでは中の文字だけが整形されずに表示されます。 [html.table]"));
            EXPECT_EQ(
                QString::fromUtf8(bad.err), QStringLiteral("orvane check: --max-pages は --crawl と一緒に使います\n"));
        } else {
            EXPECT_TRUE(
                out.contains("  2:1  warning <font> came with i-mode HTML 2.0: a 501i ignores it. [html.font]\n"))
                << row.name << "\n"
                << text.out.constData();
            EXPECT_TRUE(out.endsWith("1 page: 3 errors, 1 warning, 1 note; 1 page with errors\n")) << row.name;
            EXPECT_TRUE(lines[1].startsWith("p.html:1:1: error: <table> is a table, which no i-mode version has"))
                << row.name;
            EXPECT_EQ(bad.err, "orvane check: --max-pages goes with --crawl\n");
        }
        // Whatever the language, each gcc line keeps the English severity words and the ASCII rule
        // name in brackets, so tools that parse gcc output go on working.
        for (const QString& line : lines)
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^p\\.html:\\d+:\\d+: (error|warning|note): .+ \\[[a-z.-]+\\]$"))
                    .match(line)
                    .hasMatch())
                << row.name << ": " << qPrintable(line);
        // Every text line fits in 80 columns, with Japanese characters counted as two each.
        for (const QByteArray& line : text.out.split('\n'))
            EXPECT_LE(columns(line), 80) << row.name << ": " << line.constData();
    }
}

// A long crawl shows how far it is: each page's lines are out while the
// next page is still being fetched, the site's broken links follow at the
// end.
TEST_F(CheckCommand, EachPageIsWrittenAsSoonAsItIsChecked)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute(QStringLiteral("/s/index.html"),
        TestHttpServer::shiftJisPage("<body>\n<a href=\"later.html\">later</a><table>"));
    // neverAnswer keeps the request for later.html open without a reply, so the crawl cannot
    // finish by itself.
    TestHttpServer::Response held = TestHttpServer::shiftJisPage("<p>later</p>");
    held.neverAnswer = true;
    server.setRoute(QStringLiteral("/s/later.html"), held);
    const QString top = server.url(QStringLiteral("/s/index.html"));
    const QByteArray topLine = top.toUtf8() + ":2:";

    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.setProcessEnvironment(orvane::test::environmentIn());
    QByteArray out;
    bool laterAsked = false;
    QEventLoop loop;
    // The loop ends only when later.html has been asked for and the top page's finding is already
    // out. This proves that a page's output is written before the crawl has ended.
    const auto seen = [&] {
        if (laterAsked && out.contains(topLine))
            loop.quit();
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        out += child.readAllStandardOutput();
        seen();
    });
    QObject::connect(&server, &TestHttpServer::requestReceived, &loop, [&](const TestHttpServer::Request& request) {
        laterAsked = laterAsked || request.path == "/s/later.html";
        seen();
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    // The single-shot timer is only a limit. If it fires first, the asserts below fail instead of
    // the suite waiting for ever.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only so that a stuck child cannot hang the suite
    child.start(QStringLiteral(ORVANE_EXE),
        {QStringLiteral("check"), QStringLiteral("--format=gcc"), QStringLiteral("--crawl"), top});
    loop.exec();
    ASSERT_TRUE(laterAsked);
    // The child is still waiting on later.html, so the finding above was not written at the end of
    // the run.
    EXPECT_EQ(child.state(), QProcess::Running) << "the later page is still held";
    EXPECT_TRUE(out.contains(topLine + "31: error: <table> is a table")) << out.constData();

    // The held page fails: a broken link of the first page, told last.
    server.close();
    ASSERT_TRUE(child.waitForFinished(60000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 1);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    EXPECT_TRUE(lines.last().startsWith(topLine + "1: error: The link leads to later.html, which cannot be had"))
        << out.constData();
    EXPECT_TRUE(lines.last().endsWith("[site.link-broken]")) << out.constData();
}

} // namespace

int main(int argc, char** argv)
{
    // The Qt event loops, QProcess signals and the test HTTP server need an application object
    // before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
