// The start page on its own: a page the handset itself would take (checked
// by the page check), its dial keys, titles kept as text, and the list of
// pages visited last.

#include "handset/StartPage.h"
#include "core/PageCheck.h"
#include "handset/RecentPages.h"
#include "platform/ShiftJisCodec.h"

#include <QTest>

#include <string>

namespace {

QList<BookmarkEntry> bookmarks(int count)
{
    QList<BookmarkEntry> entries;
    for (int n = 1; n <= count; ++n)
        entries.append({QStringLiteral("http://example.jp/%1.html").arg(n), QStringLiteral("ページ%1").arg(n)});
    return entries;
}

orvane::PageReport check(const QByteArray& page)
{
    return orvane::checkPage(
        std::string_view(page.constData(), std::size_t(page.size())), "orvane:home", *orvane::facts::screenFor('D'));
}

QString keyTarget(const orvane::PageReport& report, char key)
{
    for (const orvane::AccessKey& k : report.keys)
        if (k.key == key)
            return QString::fromStdString(k.target);
    return {};
}

} // namespace

class StartPageTest : public QObject {
    Q_OBJECT

private slots:
    void theHandsetWouldTakeIt()
    {
        StartPage::Content content;
        content.bookmarks = bookmarks(25);
        content.recent = {{QStringLiteral("http://example.jp/seen.html"), QStringLiteral("見たページ")}};
        content.sample = true;
        content.source = QStringLiteral("アーカイブ 2001年4月1日");
        const orvane::PageReport report = check(StartPage::html(content));
        // Nothing a 501i would stumble on; its own addresses aside, which
        // the handset would not follow but this program does.
        for (const orvane::Finding& finding : report.findings) {
            QVERIFY2(finding.severity == orvane::Severity::Note || finding.rule == "link.scheme", finding.rule.c_str());
        }
        QVERIFY(!report.hasError());
    }

    void dialKeys()
    {
        StartPage::Content content;
        content.bookmarks = bookmarks(12);
        content.sample = true;
        const orvane::PageReport report = check(StartPage::html(content));
        // The first nine bookmarks, then the sample site, the archive and the help.
        for (int n = 1; n <= 9; ++n)
            QCOMPARE(keyTarget(report, char('0' + n)), QStringLiteral("http://example.jp/%1.html").arg(n));
        QCOMPARE(keyTarget(report, '0'), StartPage::kSample);
        QCOMPARE(keyTarget(report, '*'), StartPage::kArchive);
        QCOMPARE(keyTarget(report, '#'), StartPage::kHelp);
        QCOMPARE(report.keys.size(), std::size_t(12));
        const QByteArray page = StartPage::html(content);
        QVERIFY(page.contains("http://example.jp/12.html"));

        // Without the sample site installed, no entry for it; with more
        // bookmarks than listed, the rest are in the bookmark window.
        content.sample = false;
        content.bookmarks = bookmarks(StartPage::kBookmarksListed + 3);
        const QByteArray many = StartPage::html(content);
        QVERIFY(keyTarget(check(many), '0').isEmpty());
        QVERIFY(!many.contains(StartPage::kSample.toLatin1()));
        QVERIFY(many.contains(StartPage::kBookmarks.toLatin1()));
        QVERIFY(!many.contains(
            QStringLiteral("http://example.jp/%1.html").arg(StartPage::kBookmarksListed + 1).toLatin1()));
    }

    void titlesAndAddressesStayText()
    {
        StartPage::Content content;
        content.bookmarks = {{QStringLiteral("http://example.jp/a.cgi?x=1&y=\"2\""), QStringLiteral("<b>A&B</b>")},
            {QStringLiteral("http://example.jp/untitled.html"), QStringLiteral("  ")}};
        content.bookmarksUnreadable.clear();
        const QByteArray page = StartPage::html(content);
        QVERIFY(page.contains("&lt;b&gt;A&amp;B&lt;/b&gt;"));
        QVERIFY(page.contains("href=\"http://example.jp/a.cgi?x=1&amp;y=&quot;2&quot;\""));
        // No title: the address is the label, cut to fit.
        QVERIFY(page.contains(">example.jp/unt\x81\x63</a>"));

        // A bookmark file that cannot be read is said, not shown as empty.
        content.bookmarks.clear();
        content.bookmarksUnreadable = QStringLiteral("Permission denied");
        const QString unreadable = orvane::fromShiftJis(StartPage::html(content).toStdString());
        QVERIFY(unreadable.contains(QStringLiteral("Permission denied")));
        QVERIFY(!unreadable.contains(QStringLiteral("まだありません")));
    }

    void recentPagesNewestFirstEachOnce()
    {
        using Page = RecentPages::Page;
        const auto addresses = [](const QList<Page>& pages) {
            QStringList list;
            for (const Page& page : pages)
                list << page.address;
            return list.join(QLatin1Char(' '));
        };
        QList<Page> pages;
        for (const char* a : {"a", "b", "c"})
            pages = RecentPages::afterVisit(pages, {QString::fromLatin1(a), {}});
        QCOMPARE(addresses(pages), QStringLiteral("c b a"));
        // A page seen again moves to the front, with its title now.
        pages = RecentPages::afterVisit(pages, {QStringLiteral("a"), QStringLiteral("A")});
        QCOMPARE(addresses(pages), QStringLiteral("a c b"));
        QCOMPARE(pages.first().title, QStringLiteral("A"));
        // At most a screenful: the oldest go.
        for (const char* a : {"d", "e", "f", "g", "h"})
            pages = RecentPages::afterVisit(pages, {QString::fromLatin1(a), {}});
        QCOMPARE(pages.size(), RecentPages::kKept);
        QCOMPARE(addresses(pages), QStringLiteral("h g f e d a"));
    }
};

QTEST_GUILESS_MAIN(StartPageTest)
#include "StartPageTest.moc"
