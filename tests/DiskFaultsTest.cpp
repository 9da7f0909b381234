// The files the windows save, when the disk is full and when they are
// symbolic links: a full disk loses nothing and says so; the work file is
// replaced, never written through; a linked bookmark file stays linked.

#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/NavigationPage.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "state/Global.h"
#include "support/FullDisk.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>

#include <memory>

using orvane::test::closeMessages;
using orvane::test::FullDisk;
using orvane::test::HandsetRig;
using orvane::test::kPageWait;
using orvane::test::readFile;
using orvane::test::readWorkFile;
using orvane::test::TestHttpServer;
using orvane::test::visibleMessages;
using orvane::test::writeFile;

namespace {

QByteArray twentyBookmarks()
{
    QByteArray file;
    for (int i = 1; i <= 20; ++i)
        file += "http://example.jp/i/" + QByteArray::number(i) + ".html,page " + QByteArray::number(i) + "\r\n";
    return file;
}

// Runs in a folder for as long as it lives.
class InFolder {
public:
    explicit InFolder(const QString& path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~InFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

class DiskFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullDiskKeepsBookmarksAndWorkFileAndSaysSo();
    void workFileLinkIsReplacedBookmarkLinkIsFollowed();

private:
    // Shows the page; true when the work file was shown (false: the error page).
    bool show(const QString& path);
    // Presses 取得 with this address in the box; the messages it put up.
    QList<QMessageBox*> getBookmark(FrmList* list, const QString& url);

    std::unique_ptr<HandsetRig> m_rig;
};

void DiskFaultsTest::init()
{
    m_rig = std::make_unique<HandsetRig>();
    QVERIFY(m_rig->listening);
    for (const char* name : {"/a.html", "/b.html"})
        m_rig->server.setRoute(QString::fromLatin1(name),
            TestHttpServer::shiftJisPage(QByteArray("<html><body>page ") + name + "</body></html>"));
}

void DiskFaultsTest::cleanup()
{
    FrmList::closeInstance();
    closeMessages();
    m_rig.reset();
}

bool DiskFaultsTest::show(const QString& path)
{
    // The page cycle takes navigations again a second after a page.
    if (!QTest::qWaitFor([] { return Global.WatchNavigate == 1; }, kPageWait))
        return false;
    return m_rig->shownAfter([&] { m_rig->window.browser()->Navigate(m_rig->url(path)); }, path)
        == HandsetRig::Shown::Page;
}

QList<QMessageBox*> DiskFaultsTest::getBookmark(FrmList* list, const QString& url)
{
    closeMessages();
    m_rig->window.GrpToolbar->setAddressText(url);
    list->CmdGet_Click();
    return visibleMessages();
}

void DiskFaultsTest::fullDiskKeepsBookmarksAndWorkFileAndSaysSo()
{
    FullDisk disk;
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    InFolder inDisk(disk.path());
    const QByteArray bookmarks = twentyBookmarks();
    QVERIFY(disk.put(QStringLiteral("bookmark.dat"), bookmarks));
    QVERIFY(show(QStringLiteral("/a.html")));
    const QByteArray workBefore = readWorkFile();
    QVERIFY(workBefore.contains("page /a.html"));
    QVERIFY(disk.fill());

    // 取得: the file keeps its twenty lines and a message says it was not saved.
    FrmList* list = m_rig->window.openList();
    QCOMPARE(list->entries().size(), 20);
    const QString b = m_rig->server.url(QStringLiteral("/b.html"));
    const QList<QMessageBox*> messages = getBookmark(list, b);
    QCOMPARE(readFile(BookmarkStore::filePath()), bookmarks);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(
        messages.first()->text().startsWith(QStringLiteral("ブックマークを")), qPrintable(messages.first()->text()));
    QVERIFY2(messages.first()->text().contains(QStringLiteral("保存できませんでした")),
        qPrintable(messages.first()->text()));
    QCOMPARE(messages.first()->windowTitle(), BookmarkStore::kCaption);

    // A page: the work file stays whole and the error page says why.
    QVERIFY(!show(QStringLiteral("/b.html")));
    QCOMPARE(readWorkFile(), workBefore);
    QVERIFY2(m_rig->window.cycle->failureDetail().startsWith(QStringLiteral("cannot write")),
        qPrintable(m_rig->window.cycle->failureDetail()));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->screenText().contains(QStringLiteral("作業ファイル")), kPageWait);
    // In the user's language, as the bookmark message says it.
    QVERIFY2(m_rig->screenText().contains(QStringLiteral("ディスクがいっぱいです")), qPrintable(m_rig->screenText()));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({QStringLiteral(".filler"), QStringLiteral("bookmark.dat"), QStringLiteral("work.htm")}));

    // Room again: both save as usual, the bookmark the list kept included.
    disk.makeRoom();
    const QList<QMessageBox*> again = getBookmark(list, b);
    QCOMPARE(again.size(), 1);
    QVERIFY2(again.first()->text().contains(QStringLiteral("もうブックマークにあります")),
        qPrintable(again.first()->text()));
    QCOMPARE(readFile(BookmarkStore::filePath()), bookmarks + b.toLatin1() + "," + b.toLatin1() + "\r\n");
    QVERIFY(show(QStringLiteral("/b.html")));
    QVERIFY(readWorkFile().contains("page /b.html"));
}

void DiskFaultsTest::workFileLinkIsReplacedBookmarkLinkIsFollowed()
{
    const QString folder = m_rig->sandbox.path();
    QVERIFY(QDir(folder).mkdir(QStringLiteral("mine")));
    const QString precious = QDir(folder).filePath(QStringLiteral("mine/precious.txt"));
    const QString bookmarkTarget = QDir(folder).filePath(QStringLiteral("mine/bookmarks.dat"));
    QVERIFY(writeFile(precious, "the user's own file"));
    const QByteArray bookmarks = twentyBookmarks();
    QVERIFY(writeFile(bookmarkTarget, bookmarks));
    QVERIFY(QFile::setPermissions(bookmarkTarget, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(QStringLiteral("mine/precious.txt"), QDir(folder).filePath(QStringLiteral("work.htm"))));
    QVERIFY(QFile::link(QStringLiteral("mine/bookmarks.dat"), QDir(folder).filePath(QStringLiteral("bookmark.dat"))));

    // The work file: the link goes, a file of ours takes its place.
    QVERIFY(show(QStringLiteral("/a.html")));
    QVERIFY(!QFileInfo(orvane::workFilePath()).isSymLink());
    QVERIFY(readWorkFile().contains("page /a.html"));
    QCOMPARE(readFile(precious), QByteArray("the user's own file"));

    // The bookmark file: the link stays, the file it points at is saved,
    // with the permissions it had.
    FrmList* list = m_rig->window.openList();
    QCOMPARE(list->entries().size(), 20);
    const QString a = m_rig->server.url(QStringLiteral("/a.html"));
    QVERIFY(getBookmark(list, a).isEmpty());
    QVERIFY(QFileInfo(BookmarkStore::filePath()).isSymLink());
    QCOMPARE(QFileInfo(BookmarkStore::filePath()).symLinkTarget(), QFileInfo(bookmarkTarget).absoluteFilePath());
    QCOMPARE(readFile(bookmarkTarget), bookmarks + a.toLatin1() + "," + a.toLatin1() + "\r\n");
    const QFile::Permissions permissions = QFileInfo(bookmarkTarget).permissions();
    QVERIFY(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    // No temporary file left beside it.
    QCOMPARE(QDir(QDir(folder).filePath(QStringLiteral("mine"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({QStringLiteral("bookmarks.dat"), QStringLiteral("precious.txt")}));
}

ORVANE_GUI_TEST_MAIN(DiskFaultsTest)

#include "DiskFaultsTest.moc"
