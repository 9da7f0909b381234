// One page at a time through the real view: interception, fetch,
// conversion, the work file on screen, and the re-arming a second later.

#include "pipeline/PageCycle.h"
#include "core/PageConverter.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "handset/Keypad.h"
#include "pipeline/JapaneseReasons.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/WebBrowser.h"
#include "platform/IntervalTimer.h"
#include "state/Global.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/TestHttpServer.h"

#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using orvane::test::HandsetRig;
using orvane::test::kPageWait;
using orvane::test::readWorkFile;
using orvane::test::sjisPage;
using orvane::test::TestHttpServer;

// Each private slot is a Qt Test case, and init and cleanup run around every one of them, so each
// case starts with a fresh rig and the same three routes. Slots ending in _data fill the row table
// for the case of the same name.
class PageCycleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstNavigationIsInterceptedAndConverted();
    void screenStaysHiddenWhileTheServerIsSlow();
    void historyRecordsEachPageLeftOnce();
    void linkRightAfterAPageIsConvertedToo();
    void failuresShowAnErrorPageAndRearm_data();
    void failuresShowAnErrorPageAndRearm();
    void newerNavigationDuringAFetchWins();
    void workFileInADirectoryWithAwkwardName();
    void sampleSiteShowsOnTheScreen();
    void busyArchiveSaysWhenInWords_data();
    void busyArchiveSaysWhenInWords();

private:
    // The converted page on the screen.
    void showAndWait(const QString& url) { m_rig->showAndWait(url, {.converted = true}); }

    // Built in init and reset in cleanup, so no server, window, sandbox or routes carry over from
    // one case to the next.
    std::unique_ptr<HandsetRig> m_rig;
};

void PageCycleTest::init()
{
    m_rig = std::make_unique<HandsetRig>();
    QVERIFY(m_rig->listening);
    // The menu page has two kinds of link: a relative href under accesskey "1" and a root-relative
    // href under accesskey "#". News has no links and top has one, which is what the radio-button
    // checks later rely on.
    m_rig->server.setRoute(QStringLiteral("/i/menu/index.html"),
        TestHttpServer::shiftJisPage(sjisPage("menu",
            "<a href=\"news.html\" accesskey=\"1\">N</a><br><a href=\"/top.html\" accesskey=\"#\">T</a>&#63647;")));
    m_rig->server.setRoute(
        QStringLiteral("/news.html"), TestHttpServer::shiftJisPage(sjisPage("news", "plain text, no links")));
    m_rig->server.setRoute(
        QStringLiteral("/top.html"), TestHttpServer::shiftJisPage(sjisPage("top", "<a href=\"news.html\">n</a>")));
}

void PageCycleTest::cleanup()
{
    m_rig.reset();
}

void PageCycleTest::firstNavigationIsInterceptedAndConverted()
{
    const QString url = m_rig->server.url(QStringLiteral("/i/menu/index.html"));
    QSignalSpy loaded(m_rig->window.browser()->view(), &QWebEngineView::loadFinished);
    showAndWait(url);
    QCOMPARE(Global.WatchNavigate, short(1)); // the next navigation is taken at once
    // Asked for once: by our fetch, never by the view itself.
    QCOMPARE(m_rig->server.requestCount(QStringLiteral("/i/menu/index.html")), 1);

    // The work file holds exactly what the converter makes of the page.
    orvane::PageState expected;
    // The expected state uses the server root as SiteRoot and the page's own directory as BaseDir.
    // The converter then resolves links the way the program should for this address.
    expected.SiteRoot = m_rig->server.url(QStringLiteral("/")).toStdString();
    expected.BaseDir = m_rig->server.url(QStringLiteral("/i/menu/")).toStdString();
    const std::string converted = orvane::ConvertPageText(
        sjisPage("menu",
            "<a href=\"news.html\" accesskey=\"1\">N</a><br><a href=\"/top.html\" accesskey=\"#\">T</a>&#63647;")
            .toStdString(),
        expected);
    // The work file is the charset prefix followed directly by the converter's output. Any extra
    // byte written by the cycle, or any difference in link resolution, breaks the comparison.
    QCOMPARE(readWorkFile(), QByteArray::fromStdString(std::string(orvane::kWorkFileCharset) + converted));

    QCOMPARE(Global.CurrentUrl, url);
    QCOMPARE(m_rig->window.GrpToolbar->text(), url);
    // Nothing was left before this first page, so the history is still empty.
    QCOMPARE(m_rig->window.GrpToolbar->historyCount(), 0);
    // The test expects accesskey "1" at index 1 and "#" at index 11. The relative link is resolved
    // against BaseDir and the root-relative one against SiteRoot.
    QCOMPARE(Global.AccessKeyUrl[1], expected.BaseDir + "news.html");
    QCOMPARE(Global.AccessKeyUrl[11], expected.SiteRoot + "/top.html");
    QVERIFY(m_rig->window.GrpBtn->RadLink->isChecked());
    QVERIFY(m_rig->window.browser()->Visible());

    // The view ends on the work file, shown and rendered.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->window.browser()->view()->url().isLocalFile(), kPageWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("N")), kPageWait);
}

void PageCycleTest::screenStaysHiddenWhileTheServerIsSlow()
{
    // The third argument delays the answer; the comment on the other slow-route test gives it as
    // 1.5 s.
    m_rig->server.setRoute(
        QStringLiteral("/slow.html"), TestHttpServer::shiftJisPage(sjisPage("slow", "slow"), 200, 1500));
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    m_rig->window.browser()->Navigate(m_rig->server.url(QStringLiteral("/slow.html")));
    // The view is hidden once the navigation is intercepted, before any answer arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->window.browser()->Visible(), kPageWait);
    // Waited out whole: the test proves the screen stays hidden meanwhile.
    QTest::qWait(700);
    // After 700 ms of the 1500 ms delay, the view must still be hidden and no page reported.
    QVERIFY(!m_rig->window.browser()->Visible());
    QCOMPARE(shown.count(), 0);
    QVERIFY(m_rig->window.GrpToolbar->CmdUrl->isEnabled()); // the window answers meanwhile
    // The answer arrives later, and exactly one pageShown follows.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kPageWait);
    QVERIFY(m_rig->window.browser()->Visible());
}

void PageCycleTest::historyRecordsEachPageLeftOnce()
{
    const QString a = m_rig->server.url(QStringLiteral("/i/menu/index.html"));
    const QString b = m_rig->server.url(QStringLiteral("/news.html"));
    const QString c = m_rig->server.url(QStringLiteral("/top.html"));
    // History records the page being left. Trace: a→b records a, b→c records b, and c→c records c
    // twice, but each address is kept once. That gives [c, b, a].
    for (const QString& url : {a, b, c, c, c}) {
        showAndWait(url);
    }
    const QStringList history = {m_rig->window.GrpToolbar->historyEntry(0), m_rig->window.GrpToolbar->historyEntry(1),
        m_rig->window.GrpToolbar->historyEntry(2)};
    QCOMPARE(history, (QStringList {c, b, a}));
    QCOMPARE(m_rig->window.GrpToolbar->historyCount(), 3);
    QVERIFY(m_rig->window.GrpBtn->RadLink->isChecked()); // the last page has a link
    showAndWait(b);
    QVERIFY(m_rig->window.GrpBtn->RadScroll->isChecked()); // and this one none
    // An address left again moves to the front: each address once.
    showAndWait(a);
    // Going to b records c, which is already at the front. Going to a records b, which moves to
    // the front, so the list becomes [b, c, a] and still holds three entries.
    QCOMPARE(m_rig->window.GrpToolbar->historyCount(), 3);
    QCOMPARE(m_rig->window.GrpToolbar->historyEntry(0), b);
    QCOMPARE(m_rig->window.GrpToolbar->historyEntry(1), c);
    QCOMPARE(m_rig->window.GrpToolbar->historyEntry(2), a);
}

void PageCycleTest::linkRightAfterAPageIsConvertedToo()
{
    // No moment after a page lets a navigation through unconverted.
    const QString a = m_rig->server.url(QStringLiteral("/i/menu/index.html"));
    const QString b = m_rig->server.url(QStringLiteral("/news.html"));
    // The second navigation follows the first page immediately, with no wait for any re-arming
    // delay.
    showAndWait(a);
    showAndWait(b);
    QCOMPARE(Global.CurrentUrl, b);
    QCOMPARE(m_rig->window.GrpToolbar->text(), b);
    QCOMPARE(m_rig->window.GrpToolbar->historyEntry(0), a);
    QVERIFY(readWorkFile().contains("plain text, no links"));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->window.browser()->view()->url().isLocalFile(), kPageWait);
    // A count of one shows that only the cycle's own fetch reached the server and the view never
    // loaded the page itself.
    QCOMPARE(m_rig->server.requestCount(QStringLiteral("/news.html")), 1);
}

void PageCycleTest::failuresShowAnErrorPageAndRearm_data()
{
    // Each row names a way the cycle can fail; the test sets up that failure before navigating.
    QTest::addColumn<QString>("kind");
    QTest::newRow("refused port") << "refused";
    QTest::newRow("server slower than the time-out") << "timeout";
    QTest::newRow("work file cannot be written") << "unwritable";
    QTest::newRow("address without a host part") << "nohost";
}

void PageCycleTest::failuresShowAnErrorPageAndRearm()
{
    QFETCH(QString, kind);
    QString url;
    // An empty address would not exercise a refused connection, so the row stops there.
    if (kind == QLatin1String("refused")) {
        url = TestHttpServer::refusedUrl(QStringLiteral("/gone.html"));
        QVERIFY(!url.isEmpty());
    } else if (kind == QLatin1String("timeout")) {
        TestHttpServer::Response silent;
        silent.neverAnswer = true;
        m_rig->server.setRoute(QStringLiteral("/silent.html"), silent);
        // The route never answers, so only the time-out ends the fetch. A short time-out keeps the
        // row well within kPageWait.
        m_rig->window.cycle->Inet->setTimeout(300);
        url = m_rig->server.url(QStringLiteral("/silent.html"));
    } else if (kind == QLatin1String("unwritable")) {
        // A directory in the work file's place cannot be written, even as root.
        QVERIFY(QDir().mkdir(m_rig->sandbox.filePath(QStringLiteral("work.htm"))));
        url = m_rig->server.url(QStringLiteral("/news.html"));
    } else {
        // A data: URL has no host part.
        url = QStringLiteral("data:text/html,hello");
    }

    // Failures show an error page that is visible but not converted, and interception is re-armed
    // afterwards.
    m_rig->showAndWait(url, {.converted = false, .visible = true});
    QCOMPARE(Global.WatchNavigate, short(1));
    // The error page quotes the failing address and the fixed text 表示できません ("cannot be
    // displayed").
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(url), kPageWait);
    QVERIFY(m_rig->screenText().contains(QStringLiteral("表示できません")));

    // The next navigation is intercepted again.
    if (kind == QLatin1String("unwritable"))
        QVERIFY(QDir().rmdir(m_rig->sandbox.filePath(QStringLiteral("work.htm"))));
    // With the directory removed, the work file can be written again, so this navigation must be
    // converted normally.
    showAndWait(m_rig->server.url(QStringLiteral("/top.html")));
    QCOMPARE(Global.CurrentUrl, m_rig->server.url(QStringLiteral("/top.html")));
}

void PageCycleTest::newerNavigationDuringAFetchWins()
{
    m_rig->server.setRoute(QStringLiteral("/slow.html"),
        TestHttpServer::shiftJisPage(sjisPage("slow", "<a href=\"x.html\">slow</a>"), 200, 1500));
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    m_rig->window.browser()->Navigate(m_rig->server.url(QStringLiteral("/slow.html")));
    // This check runs at once, not under QTRY, so hiding happens during the Navigate call itself.
    QVERIFY(!m_rig->window.browser()->Visible());
    // Its answer is on the way when the user goes elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->server.requestCount(QStringLiteral("/slow.html")) >= 1, kPageWait);
    m_rig->window.browser()->Navigate(m_rig->server.url(QStringLiteral("/news.html")));
    // Only the newer page is shown; its pageShown arrives first because news has no delay.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kPageWait);
    QCOMPARE(Global.CurrentUrl, m_rig->server.url(QStringLiteral("/news.html")));
    // The slow page's answer, when it comes, is dropped.
    // Waited out whole: past the slow answer (1.5 s), which nothing marks
    // once the program drops it.
    QTest::qWait(2000);
    QCOMPARE(shown.count(), 1);
    // The work file still holds the news page, so the late slow answer was neither converted nor
    // written.
    QVERIFY(readWorkFile().contains("no links"));
    QCOMPARE(Global.CurrentUrl, m_rig->server.url(QStringLiteral("/news.html")));
}

void PageCycleTest::workFileInADirectoryWithAwkwardName()
{
    // Spaces, Japanese and "%" in the current directory: the view reports the
    // work file's URL percent-encoded and it must still be recognised.
    const QString dir = m_rig->sandbox.filePath(QStringLiteral("作業 100%25 dir"));
    QVERIFY(QDir().mkpath(dir));
    // Changing the current directory places the work file inside the awkward path.
    QDir::setCurrent(dir);
    showAndWait(m_rig->server.url(QStringLiteral("/news.html")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->window.browser()->view()->url().isLocalFile(), kPageWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("no links")), kPageWait);
    QCOMPARE(Global.CurrentUrl, m_rig->server.url(QStringLiteral("/news.html")));
    QCOMPARE(m_rig->window.GrpToolbar->text(), m_rig->server.url(QStringLiteral("/news.html")));
}

void PageCycleTest::sampleSiteShowsOnTheScreen()
{
    // The sample site's top page, converted and painted: dark text and links
    // on a white screen. ORVANE_SCREENSHOT_DIR keeps pictures to look at.
    QFile index(QStringLiteral(ORVANE_SAMPLE_DIR "/index.html"));
    // The sample page is read from disk and served as Shift-JIS under /index.html.
    QVERIFY(index.open(QIODevice::ReadOnly));
    m_rig->server.setRoute(QStringLiteral("/index.html"), TestHttpServer::shiftJisPage(index.readAll()));
    m_rig->window.IDM_DF_Click();
    showAndWait(m_rig->server.url(QStringLiteral("/index.html")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->window.browser()->view()->url().isLocalFile(), kPageWait);
    QImage shot;
    // The lambda samples every second pixel in each direction and counts those with gray below 96.
    // For example, a 240×320 grab gives 19,200 samples, and more than 50 dark ones count as
    // painted text; a blank white screen gives none.
    const auto painted = [&] {
        shot = m_rig->window.browser()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                dark += qGray(shot.pixel(x, y)) < 96;
        return dark > 50;
    };
    // qWaitFor keeps re-grabbing until dark text appears, since painting can lag behind the URL
    // change.
    QVERIFY(QTest::qWaitFor(painted, kPageWait));
    QCOMPARE(shot.size(), m_rig->window.browser()->size());
    // Screenshots are saved only when the variable names a directory; otherwise nothing is
    // written.
    if (const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/screen.png"));
        m_rig->window.grab().save(dir + QStringLiteral("/window.png"));
    }
}

void PageCycleTest::busyArchiveSaysWhenInWords_data()
{
    // Each row pairs a Retry-After value with the ending the reason must have.
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<QString>("said"); // the end of the reason
    const QString later = QStringLiteral("。しばらく待ってから開き直してください");
    QTest::newRow("seconds") << QByteArray("30") << QStringLiteral("。30 秒ほど待ってから開き直してください");
    // Surrounding spaces are tolerated, and 600 seconds becomes 10 minutes. The rows below show
    // 36000 becoming 10 hours and 864000 becoming 10 days.
    QTest::newRow("minutes") << QByteArray(" 600 ") << QStringLiteral("。10 分ほど待ってから開き直してください");
    QTest::newRow("hours") << QByteArray("36000") << QStringLiteral("。10 時間ほど待ってから開き直してください");
    QTest::newRow("days") << QByteArray("864000") << QStringLiteral("。10 日ほど待ってから開き直してください");
    // The rows that follow, including a past date, an absurdly large number, an empty value,
    // markup and a negative number, all fall back to the generic "wait a while" ending.
    QTest::newRow("a date in the past") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << later;
    QTest::newRow("beyond any sense") << QByteArray("1000000000000") << later;
    QTest::newRow("nothing") << QByteArray() << later;
    QTest::newRow("not said right") << QByteArray("<script>soon</script>") << later;
    QTest::newRow("negative") << QByteArray("-5") << later;
}

void PageCycleTest::busyArchiveSaysWhenInWords()
{
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, said);
    const QString reason = orvane::archiveBusyReason(429, retryAfter);
    // The reason starts with fixed text that includes the status code passed in.
    QVERIFY2(reason.startsWith(QStringLiteral("アーカイブが混み合っていて応じませんでした (HTTP 429)")), qPrintable(reason));
    QVERIFY2(reason.endsWith(said), qPrintable(reason));
    // A date ahead is said as the time left.
    const QByteArray inTwoHours = QLocale::c()
                                      .toString(QDateTime::currentDateTimeUtc().addSecs(2 * 3600 + 30),
                                          QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                      .toLatin1();
    // The date lies 2 hours and 30 seconds ahead, and time passes before parsing. Either 2 or 3
    // hours is accepted, so rounding is not pinned down by this test.
    QVERIFY(orvane::archiveBusyReason(503, inTwoHours).endsWith(QStringLiteral("。2 時間ほど待ってから開き直してください"))
        || orvane::archiveBusyReason(503, inTwoHours).endsWith(QStringLiteral("。3 時間ほど待ってから開き直してください")));
}

ORVANE_GUI_TEST_MAIN(PageCycleTest)

#include "PageCycleTest.moc"
