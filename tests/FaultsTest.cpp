// Things going wrong around the real view: servers that break off, hang,
// loop or send too much or nonsense, a bookmark save killed half-way, and a
// working directory nothing can be written to. Each ends with a page on the
// screen and the next navigation handled as usual.

#include "bookmarks/BookmarkMessages.h"
#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/WebBrowser.h"
#include "platform/ShiftJisCodec.h"
#include "state/Global.h"
#include "support/BookmarkSaverLists.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QWebEngineView>

#include <memory>

using orvane::test::closeMessages;
using orvane::test::convertedFrom;
using orvane::test::HandsetRig;
using orvane::test::kPageWait;
using orvane::test::readFile;
using orvane::test::readWorkFile;
using orvane::test::sjisPage;
using orvane::test::TestHttpServer;
using orvane::test::visibleMessages;
using orvane::test::writeFile;

namespace {

constexpr int kHugeWait = 120000;
constexpr int kSaverEntries = 3000;

// Fifty megabytes of Japanese text in lines, ending in a marker.
QByteArray hugeSjisPage()
{
    // "日本語のページ" in Shift-JIS.
    const QByteArray line
        = QByteArray("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x79\x81\x5b\x83\x57") + " 0123456789<br>\r\n";
    QByteArray body = "<html><head><title>huge</title></head><body>\r\n";
    body.reserve(50 * 1024 * 1024 + 1024);
    while (body.size() < 50 * 1024 * 1024)
        body += line;
    body += "END-OF-HUGE-PAGE</body></html>";
    return body;
}

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator generator(20240611); // the same bytes every run
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

bool canWriteIn(const QString& dir)
{
    QFile probe(QDir(dir).filePath(QStringLiteral(".write-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// Makes a directory unwritable for this process for as long as it lives.
// Permissions do that for an ordinary user; root ignores them, so then the
// directory is made immutable (ext4 and most local file systems can).
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const QString& path)
        : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (!canWriteIn(path)) {
            m_how = QStringLiteral("permissions");
            return;
        }
        restorePermissions();
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0) {
            m_immutable = true;
            if (!canWriteIn(path)) {
                m_how = QStringLiteral("immutable attribute");
                return;
            }
            release();
            m_why = QStringLiteral("the immutable attribute did not stop writes");
            return;
        }
        m_why = QStringLiteral(
            "permissions do not bind this user and chattr +i failed (not allowed, or the file system has no such attribute)");
    }
    ~ReadOnlyDirectory() { release(); }

    bool active() const { return !m_how.isEmpty(); }
    QString why() const { return m_why; }

    void release()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        m_immutable = false;
        restorePermissions();
        m_how.clear();
    }

private:
    void restorePermissions() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    QString m_path;
    QString m_how;
    QString m_why;
    bool m_immutable = false;
};

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void brokenServersEndOnAPageAndTheNextOneWorks_data();
    void brokenServersEndOnAPageAndTheNextOneWorks();
    void killedBookmarkSaveLeavesOneWholeList();
    void readOnlyWorkingDirectory();
    void folderThatTakesNoNewFileStillSavesBookmarks();

private:
    // The page (ok) or the error page, on the screen.
    void showAndWait(const QString& url, bool ok = true)
    {
        m_rig->showAndWait(url, {.converted = ok, .visible = true});
    }

    std::unique_ptr<HandsetRig> m_rig;
};

void FaultsTest::init()
{
    m_rig = std::make_unique<HandsetRig>();
    QVERIFY(m_rig->listening);
    m_rig->server.setRoute(QStringLiteral("/next.html"),
        TestHttpServer::shiftJisPage(sjisPage("next", "<a href=\"a.html\">next page</a>")));
}

void FaultsTest::cleanup()
{
    FrmList::closeInstance();
    closeMessages();
    m_rig.reset();
}

void FaultsTest::brokenServersEndOnAPageAndTheNextOneWorks_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("converted"); // or the error page, saying why
    QTest::addColumn<QString>("why");
    QTest::newRow("connection closed in the middle of the body") << "cut" << false << "closed";
    QTest::newRow("server that never answers") << "silent" << false << "timed out";
    QTest::newRow("redirect to itself") << "loop" << false << "redirect";
    // Far beyond any i-mode page: refused whole, not taken into memory.
    QTest::newRow("50 MB of Shift-JIS text") << "huge" << false << "too large";
    QTest::newRow("random bytes") << "noise" << true << "";
    QTest::newRow("status 500 with a page") << "500" << true << "";
}

void FaultsTest::brokenServersEndOnAPageAndTheNextOneWorks()
{
    QFETCH(QString, fault);
    QFETCH(bool, converted);
    QFETCH(QString, why);

    const QString path = QStringLiteral("/") + fault;
    const QString url = m_rig->server.url(path);
    QByteArray body;
    TestHttpServer::Response response;
    int wait = kPageWait;
    if (fault == QLatin1String("cut")) {
        response = TestHttpServer::shiftJisPage(sjisPage("cut", QByteArray(64 * 1024, 'x')));
        response.closeMidBody = true;
    } else if (fault == QLatin1String("silent")) {
        response.neverAnswer = true;
        m_rig->window.cycle->Inet->setTimeout(300);
    } else if (fault == QLatin1String("loop")) {
        response.redirectTo = url;
    } else if (fault == QLatin1String("huge")) {
        static const QByteArray huge = hugeSjisPage();
        body = huge;
        response = TestHttpServer::shiftJisPage(body);
        wait = kHugeWait;
    } else if (fault == QLatin1String("noise")) {
        body = randomBytes(256 * 1024);
        response = TestHttpServer::shiftJisPage(body);
    } else {
        body = sjisPage(
            "trouble", "<a href=\"retry.html\" accesskey=\"1\">\x82\xe0\x82\xa4\x88\xea\x93\x78</a> server trouble");
        response = TestHttpServer::shiftJisPage(body, 500);
    }
    m_rig->server.setRoute(path, response);

    QSignalSpy shown(m_rig->window.cycle, &PageCycle::pageShown);
    m_rig->window.browser()->Navigate(url);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, wait);
    QCOMPARE(shown.first().first().toBool(), converted);
    QVERIFY(m_rig->window.browser()->Visible());
    QCOMPARE(Global.CurrentUrl, url);

    if (converted) {
        const QByteArray work = readWorkFile();
        QVERIFY(work == convertedFrom(url, body)); // not QCOMPARE: no 256 KB in the log
    } else {
        QVERIFY2(m_rig->window.cycle->failureDetail().contains(why), qPrintable(m_rig->window.cycle->failureDetail()));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(url), kPageWait);
    }
    QCOMPARE(Global.WatchNavigate, short(1));

    // The next navigation is intercepted and converted as usual.
    const QString next = m_rig->server.url(QStringLiteral("/next.html"));
    showAndWait(next);
    QCOMPARE(Global.CurrentUrl, next);
    QCOMPARE(readWorkFile(), convertedFrom(next, sjisPage("next", "<a href=\"a.html\">next page</a>")));
    QCOMPARE(shown.count(), 2); // the fault's own page came once, then this one
}

void FaultsTest::killedBookmarkSaveLeavesOneWholeList()
{
    // The two files as a save writes them.
    QByteArray a;
    QByteArray b;
    {
        const QString here = QDir::currentPath();
        QVERIFY(QDir().mkdir(m_rig->sandbox.filePath(QStringLiteral("reference"))));
        QVERIFY(QDir::setCurrent(m_rig->sandbox.filePath(QStringLiteral("reference"))));
        BookmarkList listA(orvane::test::saverList('A', kSaverEntries));
        QVERIFY(BookMarkSave(m_rig->window.bookmarks(), listA));
        a = readFile(BookmarkStore::filePath());
        BookmarkList listB(orvane::test::saverList('B', kSaverEntries));
        QVERIFY(BookMarkSave(m_rig->window.bookmarks(), listB));
        b = readFile(BookmarkStore::filePath());
        QVERIFY(QDir::setCurrent(here));
    }
    QVERIFY(a.size() > 100000 && b.size() > 100000 && a.size() != b.size());

    int sawA = 0;
    int sawB = 0;
    for (int round = 0; round < 10; ++round) {
        const QString dir = m_rig->sandbox.filePath(QStringLiteral("round%1").arg(round));
        QVERIFY(QDir().mkdir(dir));
        QProcess saver;
        saver.setWorkingDirectory(dir);
        saver.setProcessChannelMode(QProcess::SeparateChannels);
        saver.start(QStringLiteral(ORVANE_BOOKMARK_SAVER), {QString::number(kSaverEntries)});
        QVERIFY2(saver.waitForStarted(kPageWait), qPrintable(saver.errorString()));
        while (!saver.canReadLine() && saver.state() == QProcess::Running)
            saver.waitForReadyRead(kPageWait);
        QCOMPARE(saver.readLine().trimmed(), QByteArray("saving"));
        // Kill it at a different point of its loop each time; the loop does
        // nothing but save, so the kill lands inside a save.
        QTest::qWait(20 + round * 37);
        saver.kill();
        QVERIFY(saver.waitForFinished(kPageWait));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray left = readFile(QDir(dir).filePath(QStringLiteral("bookmark.dat")));
        QVERIFY2(left == a || left == b,
            qPrintable(QStringLiteral("round %1: %2 bytes, neither list (%3 or %4)")
                           .arg(round)
                           .arg(left.size())
                           .arg(a.size())
                           .arg(b.size())));
        (left == a ? sawA : sawB) += 1;
    }
    qInfo("after the kills: list A %d times, list B %d times", sawA, sawB);
}

void FaultsTest::readOnlyWorkingDirectory()
{
    ReadOnlyDirectory readOnly(m_rig->sandbox.path());
    if (!readOnly.active())
        QSKIP(qPrintable(QStringLiteral("cannot make a directory read-only here: %1").arg(readOnly.why())));

    // The page is fetched but cannot be written: the error page says so.
    const QString url = m_rig->server.url(QStringLiteral("/next.html"));
    showAndWait(url, false);
    QVERIFY2(m_rig->window.cycle->failureDetail().startsWith(QStringLiteral("cannot write")),
        qPrintable(m_rig->window.cycle->failureDetail()));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("作業ファイル")), kPageWait);
    QVERIFY(!QFileInfo::exists(m_rig->sandbox.filePath(QStringLiteral("work.htm"))));
    QCOMPARE(Global.WatchNavigate, short(1));

    // A bookmark save says it could not save and keeps the list as it was.
    FrmList* list = m_rig->window.openList();
    QVERIFY(visibleMessages().isEmpty()); // no file to read is no error
    m_rig->window.GrpToolbar->setAddressText(url);
    list->CmdGet_Click();
    const QList<QMessageBox*> messages = visibleMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first()->text().contains(QDir::toNativeSeparators(BookmarkStore::filePath())),
        qPrintable(messages.first()->text()));
    QCOMPARE(list->entries().size(), 1);
    QCOMPARE(list->entries().first().url, url);
    QVERIFY(!QFileInfo::exists(BookmarkStore::filePath()));
    messages.first()->close();
    list->close();

    // Still read-only: the same again, and nothing is stuck.
    showAndWait(m_rig->server.url(QStringLiteral("/next.html")), false);

    // Writable again: pages and bookmarks work as before.
    readOnly.release();
    showAndWait(url);
    QCOMPARE(readWorkFile(), convertedFrom(url, sjisPage("next", "<a href=\"a.html\">next page</a>")));
    BookmarkList entries({{url, QStringLiteral("next")}});
    QVERIFY(BookMarkSave(m_rig->window.bookmarks(), entries));
    QCOMPARE(readFile(BookmarkStore::filePath()), (url + QStringLiteral(",next\r\n")).toLatin1());
}

void FaultsTest::folderThatTakesNoNewFileStillSavesBookmarks()
{
    // A folder that refuses new files (immutable, which holds even for the
    // superuser) around a bookmark file that may still be written.
    const QString folder = m_rig->sandbox.path();
    const QString path = BookmarkStore::filePath();
    QVERIFY(writeFile(path, "http://h/a.html,a\r\nhttp://h/b.html,b\r\n"));
    (void)m_rig->window.bookmarks().load();
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("cannot make the folder refuse new files here (chattr +i)");
    BookmarkList list({{QStringLiteral("http://h/a.html"), QStringLiteral("a")}});
    const bool saved = BookMarkSave(m_rig->window.bookmarks(), list);
    const QByteArray after = readFile(path);
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QVERIFY(saved);
    QVERIFY(visibleMessages().isEmpty());
    QCOMPARE(after, QByteArray("http://h/a.html,a\r\n"));
    QCOMPARE(left, QStringList {QStringLiteral("bookmark.dat")});
}

ORVANE_GUI_TEST_MAIN(FaultsTest)
#include "FaultsTest.moc"
