// A folder checked as a site and a site crawled from its address: links
// from the site's root taken against the folder, broken links and missing
// pictures as errors on the line of their tag, pages nothing links to as
// warnings, this program's own files left out, and a crawl that keeps to
// its host and its page limit.

#include "check/SiteCheck.h"
#include "core/HandsetFacts.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <set>
#include <string>
#include <vector>

using orvane::test::TestHttpServer;

namespace {

// Makes the parent folders first, since pages such as sub/b.html and gif/page.html sit below the
// root. An ASSERT inside this helper ends only the helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// "page:line rule" for every finding about the site as a whole.
std::set<std::string> siteFindings(const std::vector<orvane::CheckedPage>& pages, const QString& root)
{
    std::set<std::string> found;
    for (const orvane::CheckedPage& page : pages) {
        // Folder runs pass their root, so names come out relative, such as sub/b.html. Crawls pass
        // an empty root and keep the full address as the name.
        const QString name = root.isEmpty() ? page.name : QDir(root).relativeFilePath(page.name);
        for (const orvane::Finding& f : page.report.findings) {
            // rfind from position 0 is a prefix test, so only rules starting with "site." are
            // kept. Per-page findings such as size.within never reach the set.
            if (f.rule.rfind("site.", 0) == 0)
                found.insert(name.toStdString() + ":" + std::to_string(f.line) + " " + f.rule);
        }
    }
    return found;
}

const orvane::facts::ScreenFact& p501i()
{
    return *orvane::facts::screenFor('P');
}

TEST(SiteCheck, AFolderIsCheckedAsASite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    write(root + "/index.html",
        "<html><body>\n<a href=\"a.html\">a</a>\n<a href=\"missing.html\">m</a>\n<a href=\"/sub/b.html\">b</a>\n"
        "<a href=\"/sub/nothere.html\">n</a>\n<img src=\"/img/logo.gif\">\n<a href=\"sub/\">sub</a>\n"
        "<a href=\"http://other.example/\">out</a> <a href=\"tel:0123\">tel</a> <a href=\"#top\">top</a>\n"
        "</body></html>");
    write(root + "/a.html", "<html><body><a href=\"index.html?from=a\">back</a></body></html>");
    write(root + "/sub/b.html", "<html><body>\n<a href=\"../a.html\">a</a><img src=\"none.gif\"></body></html>");
    write(root + "/sub/index.html", "<html><body>sub</body></html>");
    write(root + "/orphan.html", "<html><body>nobody links here</body></html>");
    write(root + "/work.htm", "<html><body><table>the program's own page</table></body></html>");
    write(root + "/gif/63647.gif", "GIF89a");
    write(root + "/gif/page.html", "<html><body>kept by this program</body></html>");
    write(root + "/img/logo.gif", "GIF89a");

    orvane::SiteCheck check(p501i(), "DoCoMo/1.0/P501i");
    check.add(root);
    const auto pages = check.run(1);
    QStringList names;
    for (const auto& page : pages)
        names << QDir(root).relativeFilePath(page.name);
    // Pages come back sorted by name. work.htm and gif/page.html are absent from the list, so they
    // are not checked at all.
    EXPECT_EQ(names.join(' ').toStdString(), "a.html index.html orphan.html sub/b.html sub/index.html");
    EXPECT_EQ(siteFindings(pages, root),
        (std::set<std::string> {"index.html:3 site.link-broken", "index.html:5 site.link-broken",
            "orphan.html:0 site.orphan", "sub/b.html:2 site.image-missing"}));
}

TEST(SiteCheck, ACrawlFollowsTheSiteOnItsHostUpToItsLimit)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute("/i/index.html",
        TestHttpServer::shiftJisPage("<a href=\"a.html\">a</a>\n<a href=\"/gone.html\">gone</a>\n"
                                     "<a href=\"http://other.example/x.html\">x</a>"));
    server.setRoute("/i/a.html", TestHttpServer::shiftJisPage("<a href=\"b.html\">b</a><a href=\"index.html\">i</a>"));
    server.setRoute("/i/b.html", TestHttpServer::shiftJisPage("<a href=\"c.html\">c</a>"));
    // A link to a page already known to be lacking is told on its own page.
    server.setRoute("/i/c.html", TestHttpServer::shiftJisPage("end\n<a href=\"/gone.html\">gone</a>"));

    orvane::SiteCheck check(p501i(), "DoCoMo/1.0/P501i");
    // Only the starting address is given, and the other pages are reached by following links. The
    // other.example page never appears among the pages.
    check.crawl(server.url("/i/index.html"));
    const auto pages = check.run();
    QStringList names;
    for (const auto& page : pages)
        names << QUrl(page.name).path();
    // Crawled pages keep the order they were reached in, not name order as in the folder check.
    EXPECT_EQ(names.join(' ').toStdString(), "/i/index.html /i/a.html /i/b.html /i/c.html");
    // With an empty root, findings are keyed by full address. Both :2 entries are the pages'
    // /gone.html links.
    EXPECT_EQ(siteFindings(pages, {}),
        (std::set<std::string> {server.url("/i/index.html").toStdString() + ":2 site.link-broken",
            server.url("/i/c.html").toStdString() + ":2 site.link-broken"}));
    // /gone.html is linked from both index.html and c.html yet asked for once, so an address
    // already found missing is not fetched again. a.html is fetched just once too.
    EXPECT_EQ(server.requestCount("/i/a.html"), 1);
    EXPECT_EQ(server.requestCount("/gone.html"), 1);

    orvane::SiteCheck limited(p501i(), "DoCoMo/1.0/P501i");
    // The second argument caps the pages, and the same site then yields only two.
    limited.crawl(server.url("/i/index.html"), 2);
    EXPECT_EQ(limited.run().size(), 2u);
}

// What run() tells as it goes: "page" or "page (site)", then the rules of
// the findings it was told with.
struct Told {
    std::vector<std::string> events;
    // Returns a callback that records each told page into events, with root choosing the naming as
    // siteFindings does. onEach runs after each record, so a test can look at outside state at
    // that moment.
    orvane::SiteCheck::PageChecked listener(const QString& root, const std::function<void()>& onEach = {})
    {
        // place is the page's position in the run's result. orphan.html is third after a.html and
        // index.html, so it is told as site 2; the crawl's index.html comes first and is told as
        // site 0.
        return [this, root, onEach](const orvane::CheckedPage& page, std::size_t place, bool siteWide) {
            std::string event
                = (root.isEmpty() ? QUrl(page.name).path() : QDir(root).relativeFilePath(page.name)).toStdString()
                + (siteWide ? " (site " + std::to_string(place) + ")" : "");
            for (const orvane::Finding& f : page.report.findings)
                event += " " + f.rule;
            events.push_back(event);
            if (onEach)
                onEach();
        };
    }
};

TEST(SiteCheck, EachPageIsToldAsItIsCheckedAndTheSitesFindingsLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    write(root + "/index.html", "<a href=\"a.html\">a</a>\n<a href=\"missing.html\">m</a>");
    write(root + "/a.html", "<a href=\"index.html\">top</a><table>");
    write(root + "/orphan.html", "nobody links here");
    // One and two threads must tell the same events in the same order.
    for (const int threads : {1, 2}) {
        orvane::SiteCheck check(p501i(), "DoCoMo/1.0/P501i");
        check.add(root);
        Told told;
        // With a listener, run() returns the number of pages rather than the pages themselves.
        EXPECT_EQ(check.run(threads, told.listener(root)), 3u);
        // In name order, a folder's broken links with their page; what
        // needs every page (nothing links to orphan.html) once all are in.
        EXPECT_EQ(told.events,
            (std::vector<std::string> {"a.html size.within html.table", "index.html size.within site.link-broken",
                "orphan.html size.within", "orphan.html (site 2) site.orphan"}))
            << threads << " threads";
        // The same SiteCheck is run again without a listener. The returned pages still carry the
        // site-wide finding, appended after orphan.html's own findings.
        const auto pages = check.run(threads);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[2].report.findings.back().rule, "site.orphan") << "the run's pages hold every finding";
    }
}

TEST(SiteCheck, ACrawledPageIsToldBeforeTheNextIsFetched)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute(
        "/i/index.html", TestHttpServer::shiftJisPage("<a href=\"a.html\">a</a>\n<a href=\"gone.html\">g</a>"));
    server.setRoute("/i/a.html", TestHttpServer::shiftJisPage("end"));
    orvane::SiteCheck check(p501i(), "DoCoMo/1.0/P501i");
    check.crawl(server.url("/i/index.html"));
    Told told;
    std::vector<int> laterAskedFor;
    // onEach reads the server's request count for a.html at each told event, showing when that
    // page was fetched relative to the telling.
    check.run(0, told.listener({}, [&] { laterAskedFor.push_back(server.requestCount("/i/a.html")); }));
    EXPECT_EQ(told.events,
        (std::vector<std::string> {
            "/i/index.html size.within", "/i/a.html size.within", "/i/index.html (site 0) site.link-broken"}));
    EXPECT_EQ(laterAskedFor, (std::vector<int> {0, 1, 1})) << "the first page was told before the next was asked for";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
