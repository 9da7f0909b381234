// The address bar, its buttons and the keypad, against the real view.

#include "handset/Keypad.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "handset/KeystrokeInjector.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "state/Global.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/TestHttpServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWebEngineView>

#include <memory>

using orvane::test::HandsetRig;
using orvane::test::TestHttpServer;

namespace {

// Records each SendKeys string and reports success, so a test sees exactly what each press would
// have sent.
class RecordingInjector : public KeystrokeInjector {
public:
    bool SendKeys(const QString& keys) override
    {
        sent << keys;
        return true;
    }
    // One entry per SendKeys call, in the order the calls came.
    QStringList sent;
};

// Wraps the body in an HTML page built by TestHttpServer::shiftJisPage.
TestHttpServer::Response page(const QByteArray& body)
{
    return TestHttpServer::shiftJisPage("<html><body>" + body + "</body></html>");
}

} // namespace

// Qt Test runs init before each slot and cleanup after it, so every test function gets a new rig.
class KeypadTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void historyWorkedExample();
    void goAndReloadOnThePageOnShow();
    void enterWithModifiersNavigatesOtherKeysOnlyEdit();
    void keysEachPressSends_data();
    void keysEachPressSends();
    void cursorKeysAreIgnoredWhileTheScreenIsHidden();
    void cursorKeysMoveBetweenLinksInTheRealView();
    void dialKeysFollowAccessKeys();

private:
    // The page the action leads to, on the screen, its work file loaded.
    void showAndWait(const std::function<void()>& action) { m_rig->showAndWait(action, {.workFileLoaded = true}); }
    QStringList history() const;

    // Made in init and destroyed in cleanup, so each test starts with a new window and server.
    std::unique_ptr<HandsetRig> m_rig;
};

void KeypadTest::init()
{
    m_rig = std::make_unique<HandsetRig>();
    QVERIFY(m_rig->listening);
    // a.html and b.html each carry a link with an access key (4 and 3). links.html has three
    // links, and only the last has one (#).
    m_rig->server.setRoute(QStringLiteral("/a.html"), page("A <a href=\"d.html\" accesskey=\"4\">to D</a>"));
    m_rig->server.setRoute(QStringLiteral("/b.html"), page("B <a href=\"c.html\" accesskey=\"3\">to C</a>"));
    m_rig->server.setRoute(QStringLiteral("/c.html"), page("C"));
    m_rig->server.setRoute(QStringLiteral("/d.html"), page("D"));
    m_rig->server.setRoute(QStringLiteral("/links.html"),
        page(
            "<a href=\"one.html\">one</a><br><a href=\"two.html\">two</a><br><a href=\"three.html\" accesskey=\"#\">three</a>"));
    // p + 1 skips the leading slash, so each of these pages shows its file name.
    for (const char* p : {"/one.html", "/two.html", "/three.html"})
        m_rig->server.setRoute(QString::fromLatin1(p), page(QByteArray(p + 1)));
}

void KeypadTest::cleanup()
{
    m_rig.reset();
}

// Reads the address bar's history from index 0 up. The tests expect the page most recently left at
// index 0.
QStringList KeypadTest::history() const
{
    QStringList entries;
    for (int i = 0; i < m_rig->window.GrpToolbar->historyCount(); ++i)
        entries << m_rig->window.GrpToolbar->historyEntry(i);
    return entries;
}

void KeypadTest::historyWorkedExample()
{
    AddressBar* bar = m_rig->window.GrpToolbar;
    const QString a = m_rig->server.url("/a.html"), b = m_rig->server.url("/b.html");
    const QString c = m_rig->server.url("/c.html"), d = m_rig->server.url("/d.html");
    // Each step acts, then checks CurrentUrl and the history. Dial keys follow access keys: slot 3
    // on B leads to C, slot 4 on A to D. Back and the left cursor key each pop one entry, and Back
    // with nothing left leaves CurrentUrl empty.
    const struct {
        const char* action;
        std::function<void()> act;
        bool navigates;
        QString current;
        QStringList history;
    } steps[] = {
        {.action = "type A, Go",
            .act =
                [&] {
                    bar->setAddressText(a);
                    bar->CmdUrl->click();
                },
            .navigates = true,
            .current = a,
            .history = {}},
        {.action = "type B, Enter",
            .act =
                [&] {
                    bar->setAddressText(b);
                    QTest::keyClick(bar->CmbUrl, Qt::Key_Return);
                },
            .navigates = true,
            .current = b,
            .history = {a}},
        {.action = "dial key to C",
            .act = [&] { m_rig->window.GrpBtn->dialKeys[3]->click(); },
            .navigates = true,
            .current = c,
            .history = {b, a}},
        {.action = "Back", .act = [&] { bar->CmdBack->click(); }, .navigates = true, .current = b, .history = {a}},
        {.action = "Back (cursor left)",
            .act = [&] { m_rig->window.GrpBtn->CmdLeft->click(); },
            .navigates = true,
            .current = a,
            .history = {}},
        {.action = "Back, nothing left",
            .act = [&] { bar->CmdBack->click(); },
            .navigates = false,
            .current = QString(),
            .history = {}},
        {.action = "link from A to D",
            .act = [&] { m_rig->window.GrpBtn->dialKeys[4]->click(); },
            .navigates = true,
            .current = d,
            .history = {}},
    };
    for (const auto& step : steps) {
        if (step.navigates) {
            showAndWait(step.act);
        } else {
            // Run directly, since no page is shown for showAndWait to wait for.
            step.act();
        }
        QVERIFY2(Global.CurrentUrl == step.current, step.action);
        QVERIFY2(history() == step.history, step.action);
    }
}

void KeypadTest::goAndReloadOnThePageOnShow()
{
    AddressBar* bar = m_rig->window.GrpToolbar;
    const QString a = m_rig->server.url("/a.html"), b = m_rig->server.url("/b.html"), c = m_rig->server.url("/c.html");
    // Go on three addresses leaves the history as {b, a}: each navigation records the page it
    // leaves, newest first.
    for (const QString& url : {a, b, c}) {
        showAndWait([&] {
            bar->setAddressText(url);
            bar->CmdUrl_Click();
        });
    }
    QCOMPARE(history(), (QStringList {b, a}));
    // Reload fetches the page on show again without adding it to the history.
    showAndWait([&] { bar->CmdReload->click(); });
    QCOMPARE(history(), (QStringList {b, a}));
    QCOMPARE(m_rig->server.requestCount("/c.html") >= 2, true); // fetched again

    // Go on the page on show records it once; again adds nothing.
    showAndWait([&] { bar->CmdUrl->click(); });
    QCOMPARE(history(), (QStringList {c, b, a}));
    showAndWait([&] { bar->CmdUrl->click(); });
    QCOMPARE(history(), (QStringList {c, b, a}));

    // Reload after typing a new address loads it without recording the page left.
    showAndWait([&] {
        bar->setAddressText(m_rig->server.url("/d.html"));
        bar->CmdReload_Click();
    });
    QCOMPARE(Global.CurrentUrl, m_rig->server.url("/d.html"));
    QCOMPARE(history(), (QStringList {c, b, a}));
}

void KeypadTest::enterWithModifiersNavigatesOtherKeysOnlyEdit()
{
    AddressBar* bar = m_rig->window.GrpToolbar;
    // Shift+Enter and Control+Enter both navigate. The second time, c.html is already on show, so
    // it is recorded once, as Go does, and the history holds one entry.
    for (const auto modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        showAndWait([&] {
            bar->setAddressText(m_rig->server.url("/c.html"));
            QTest::keyClick(bar->CmbUrl, Qt::Key_Return, modifier);
        });
    }
    // Picking an entry from the list only changes the text.
    QCOMPARE(history().size(), 1);
    // The spy counts only the pages shown after this point.
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    bar->CmbUrl->setCurrentIndex(0);
    QCOMPARE(bar->text(), history().first());
    // A plain letter key is typed into the box and must not start a navigation.
    QTest::keyClick(bar->CmbUrl, Qt::Key_A);
    // Waited out whole: nothing marks a navigation that does not start.
    QTest::qWait(300);
    QCOMPARE(shown.count(), 0);
    QVERIFY(bar->text().endsWith(QLatin1Char('a')));
}

void KeypadTest::keysEachPressSends_data()
{
    // linkMode and freshPage set Global before any press. Each entry of sent is what one press
    // sends, empty where nothing is sent.
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<int>("freshPage");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("sent"); // one entry per press, keys joined by spaces
    // On a fresh page, the first Down sends Tab, Tab, Shift+Tab and ends the freshness, so later
    // presses send one key each.
    QTest::newRow("fresh page with links")
        << 1 << 1 << QStringList {"down", "down", "up"} << QStringList {"{TAB} {TAB} +{TAB}", "{TAB}", "+{TAB}"};
    // Up first sends only Shift+Tab and leaves the page fresh, so the next Down still sends three
    // keys.
    QTest::newRow("up first leaves the page fresh")
        << 1 << 1 << QStringList {"up", "down"} << QStringList {"+{TAB}", "{TAB} {TAB} +{TAB}"};
    // With link mode off, the cursor and select keys send arrow keys and Enter.
    QTest::newRow("page without links") << 0 << 0 << QStringList {"down", "up", "select"}
                                        << QStringList {"{DOWN}", "{UP}", "{ENTER}"};
    // Choosing link mode sends nothing; after that, Down sends Tab even though FreshPage is 0.
    QTest::newRow("link mode chosen on a page without links")
        << 0 << 0 << QStringList {"link", "down", "select"} << QStringList {"", "{TAB}", "{ENTER}"};
    // Going to scroll mode and back leaves FreshPage as it was, so the first Down in link mode
    // still sends three keys.
    QTest::newRow("scroll and back keeps the page fresh") << 1 << 1 << QStringList {"scroll", "down", "link", "down"}
                                                          << QStringList {"", "{DOWN}", "", "{TAB} {TAB} +{TAB}"};
}

void KeypadTest::keysEachPressSends()
{
    QFETCH(int, linkMode);
    QFETCH(int, freshPage);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, sent);
    RecordingInjector recorder;
    Keypad* keypad = m_rig->window.GrpBtn;
    // The recorder replaces the window's injector for this test and is swapped back at the end.
    keypad->setInjector(&recorder);
    // As a conversion leaves them.
    Global.LinkMode = short(linkMode);
    Global.FreshPage = short(freshPage);
    keypad->showLinkMode(Global.LinkMode);
    for (int i = 0; i < presses.size(); ++i) {
        // Cleared before each press, so sent[i] is compared with that press's keys alone.
        recorder.sent.clear();
        const QString& press = presses[i];
        if (press == QLatin1String("down"))
            keypad->CmdDown->click();
        else if (press == QLatin1String("up"))
            keypad->CmdUp->click();
        else if (press == QLatin1String("select"))
            keypad->Cmdi->click();
        else if (press == QLatin1String("link"))
            keypad->RadLink->click();
        else
            keypad->RadScroll->click();
        QCOMPARE(recorder.sent.join(QLatin1Char(' ')), sent[i]);
    }
    m_rig->window.GrpBtn->CmdRight->click(); // does nothing
    keypad->setInjector(m_rig->window.injector());
}

void KeypadTest::cursorKeysAreIgnoredWhileTheScreenIsHidden()
{
    RecordingInjector recorder;
    m_rig->window.GrpBtn->setInjector(&recorder);
    Global.LinkMode = 1;
    Global.FreshPage = 1;
    // With the browser hidden, Down, Up and select send nothing, and FreshPage stays 1.
    m_rig->window.browser()->SetVisible(false);
    m_rig->window.GrpBtn->CmdDown->click();
    m_rig->window.GrpBtn->CmdUp->click();
    m_rig->window.GrpBtn->Cmdi->click();
    QVERIFY(recorder.sent.isEmpty());
    QCOMPARE(Global.FreshPage, short(1));
    // The view is shown again and the window's own injector restored.
    m_rig->window.browser()->SetVisible(true);
    m_rig->window.GrpBtn->setInjector(m_rig->window.injector());
}

void KeypadTest::cursorKeysMoveBetweenLinksInTheRealView()
{
    // Which link has the focus shows in where the select key goes.
    const struct {
        const char* presses;
        const char* target;
    } rows[] = {
        {"D", "/one.html"}, // first Down on a fresh page: the first link
        {"DD", "/two.html"}, // Down again: the second
        {"DDU", "/one.html"}, // Up: back to the first
    };
    for (const auto& row : rows) {
        // Each row loads links.html anew, so its presses start on a fresh page.
        showAndWait([&] { m_rig->window.browser()->Navigate(m_rig->server.url("/links.html")); });
        // A page with links comes up in link mode.
        QVERIFY(m_rig->window.GrpBtn->RadLink->isChecked());
        for (const char* p = row.presses; *p; ++p)
            (*p == 'D' ? m_rig->window.GrpBtn->CmdDown : m_rig->window.GrpBtn->CmdUp)->click();
        // The select key follows the link that has focus, so the address reached shows which link
        // that was.
        showAndWait([&] { m_rig->window.GrpBtn->Cmdi->click(); });
        QVERIFY2(Global.CurrentUrl == m_rig->server.url(QString::fromLatin1(row.target)), row.presses);
        // The view's URL is a local file: the followed page was converted and shown from disk, not
        // straight from the server.
        QVERIFY2(m_rig->window.browser()->view()->url().isLocalFile(), "the followed link was converted");
    }
}

void KeypadTest::dialKeysFollowAccessKeys()
{
    showAndWait([&] { m_rig->window.browser()->Navigate(m_rig->server.url("/links.html")); });
    // Keys without a link on the page do nothing.
    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    // Slots 0 to 10 match no access key on links.html. Slot 11 is the one for #, which leads to
    // three.html.
    for (int slot = 0; slot < 11; ++slot)
        m_rig->window.GrpBtn->dialKeys[slot]->click();
    // Waited out whole: nothing marks a navigation that does not start.
    QTest::qWait(300);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(Global.CurrentUrl, m_rig->server.url("/links.html"));
    showAndWait([&] { m_rig->window.GrpBtn->dialKeys[11]->click(); });
    QCOMPARE(Global.CurrentUrl, m_rig->server.url("/three.html"));
}

// Runs KeypadTest's slots. The class declares Q_OBJECT in this source file, so its moc output is
// included below.
ORVANE_GUI_TEST_MAIN(KeypadTest)
#include "KeypadTest.moc"
