// The bookmark list and entry windows against a real bookmark file in a
// scratch working directory, with a scratch settings store.

#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "bookmarks/FrmUrl.h"
#include "bookmarks/TreeList.h"
#include "handset/AddressBar.h"
#include "handset/FrmMain.h"
#include "pipeline/WebBrowser.h"
#include "platform/SettingsStore.h"
#include "state/Global.h"
#include "support/GuiTest.h"
#include "support/HandsetRig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>

#include <memory>

using orvane::test::closeMessages;
using orvane::test::HandsetRig;
using orvane::test::readFile;
using orvane::test::visibleMessages;
using orvane::test::writeFile;

namespace {

// "日本語のページ" in Shift-JIS, and as text.
const QByteArray kJapaneseBytes("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x79\x81\x5b\x83\x57");
const QString kJapanese = QStringLiteral("日本語のページ");

// Tree positions are 1-based, running from 1 to nodeCount, so the keys come out in list order.
QStringList keys(const FrmList* list)
{
    QStringList out;
    for (int i = 1; i <= list->TreeView->nodeCount(); ++i)
        out << list->TreeView->node(i).key;
    return out;
}

// Positions are 1-based but the view's top-level items are 0-based, hence position - 1.
QPoint nodeCentre(TreeList* tree, int position)
{
    QTreeWidget* view = tree->view();
    return view->visualItemRect(view->topLevelItem(position - 1)).center();
}

// A real mouse click on the viewport, so the list's click handling runs and fills
// Global.SelectedNode and Global.SelectedIndex. A bare select() does not do this.
void clickNode(FrmList* list, int position)
{
    QTest::mouseClick(list->TreeView->view()->viewport(), Qt::LeftButton, {}, nodeCentre(list->TreeView, position));
}

} // namespace

class BookmarkWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void treeListKeysAndPositions();
    void treeListAssignEndsAsARebuildWould();
    void treeListClicks();
    void listWindowLayout();
    void dialogLayoutAndKeys();

    void roundTripThroughTheList();
    void badLinesAreKeptInABackup();
    void bytesThatWouldChangeAreKeptInABackup();
    void failedSaveSaysSoAndKeepsBoth_data();
    void failedSaveSaysSoAndKeepsBoth();
    void deleteRemovesTheFirstSelected();
    void getAddsTheAddressOnce();
    void messagesShowTheirTextAsItIs();
    void addCommits_data();
    void addCommits();
    void addRefusals_data();
    void addRefusals();
    void editKeepingTheUrlMovesTheEntryLast();
    void editToAnotherEntrysUrlIsRefused();
    void editStaysWithTheEntryItOpenedFor();
    void editWithoutSelectionOpensNothing();
    void commitAfterTheListClosedReachesTheFile();
    void doubleClickOpensTheClickedEntry();
    void positionIsRememberedAcrossReopen();
    void listReopensAtNextStart();

private:
    // Every file lives in the rig's sandbox, which serves as the scratch working directory where
    // bookmark.dat is read and written.
    QString file(const QString& name) const { return m_rig->sandbox.filePath(name); }
    FrmList* openList(const QByteArray& contents);

    // The main window the lists open from; never started or shown.
    std::unique_ptr<HandsetRig> m_rig;
    FrmMain* m_main = nullptr;
};

// The rig gives each test a new sandbox and a main window that is neither loaded nor shown.
void BookmarkWindowsTest::init()
{
    m_rig = std::make_unique<HandsetRig>(HandsetRig::Options {.formLoad = false, .show = false});
    QVERIFY(m_rig->sandbox.isValid());
    m_main = &m_rig->window;
}

// The dialog is closed before the list it belongs to. Owner write permission is given back to the
// sandbox, because the unwritable case removes it and the sandbox could not be cleaned up
// otherwise.
void BookmarkWindowsTest::cleanup()
{
    if (FrmUrl* dialog = FrmUrl::instance())
        dialog->close();
    FrmList::closeInstance();
    closeMessages();
    QFile::setPermissions(m_rig->sandbox.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_main = nullptr;
    m_rig.reset();
}

// QTest::qVerify is called directly because QVERIFY fails with a bare return, which cannot compile
// in a function that returns a pointer.
FrmList* BookmarkWindowsTest::openList(const QByteArray& contents)
{
    // Failed, but on to the list all the same: the test's own checks say more.
    QTest::qVerify(writeFile(file(QStringLiteral("bookmark.dat")), contents), "writeFile", "", __FILE__, __LINE__);
    return m_main->openList();
}

void BookmarkWindowsTest::treeListKeysAndPositions()
{
    TreeList tree;
    tree.setImageList({QIcon(QStringLiteral(":/icons/page16.png"))});
    QVERIFY(tree.add(QStringLiteral("a"), QStringLiteral("A"), 1));
    QVERIFY(tree.add(QStringLiteral("b"), QStringLiteral("B"), 1));
    QVERIFY(tree.add(QStringLiteral("c"), QStringLiteral("C"), 1));

    // A used key fails and changes nothing.
    QVERIFY(!tree.add(QStringLiteral("b"), QStringLiteral("other"), 1));
    // The refused add of a used key left the count and the existing node "B" unchanged.
    QCOMPARE(tree.nodeCount(), 3);
    QCOMPARE(tree.node(2).text, QStringLiteral("B"));
    QCOMPARE(tree.node(3).key, QStringLiteral("c"));

    // Removing the middle moves the last one up.
    QVERIFY(tree.remove(2));
    QCOMPARE(tree.nodeCount(), 2);
    const TreeNode moved = tree.node(2);
    QCOMPARE(moved.key, QStringLiteral("c"));
    QCOMPARE(moved.text, QStringLiteral("C"));
    QCOMPARE(moved.position, 2);
    QVERIFY(!tree.node(3).exists());
    QVERIFY(!tree.remove(3));
    QVERIFY(!tree.view()->topLevelItem(0)->icon(0).isNull());

    // Selection is reported per node; keys are free again once removed.
    tree.select(2);
    QVERIFY(!tree.node(1).selected);
    QVERIFY(tree.node(2).selected);
    QCOMPARE(tree.firstSelected(), 2);
    QVERIFY(tree.add(QStringLiteral("b"), QStringLiteral("B again"), 1));
    QCOMPARE(tree.node(3).key, QStringLiteral("b"));
}

// The fixed seed 15 makes every run draw the same lists. Because add refuses used keys, both the
// rebuilt list and the assigned tree must drop repeated keys the same way.
void BookmarkWindowsTest::treeListAssignEndsAsARebuildWould()
{
    // Lists drawn from a few keys and two texts per key, so that repeats,
    // retitles and moves are common; the long ones take the rebuild.
    QRandomGenerator random(15);
    const auto draw = [&random](int keys, int length) {
        QList<TreeEntry> list;
        for (int i = 0; i < length; ++i) {
            const int key = int(random.bounded(keys));
            list.append({QStringLiteral("k%1").arg(key), QStringLiteral("t%1.%2").arg(key).arg(random.bounded(2)), 1});
        }
        return list;
    };
    // A list a commit would make of `from`: one or two entries changed.
    const auto change = [&random](QList<TreeEntry> list, int keys) {
        for (int n = 0; n < 1 + int(random.bounded(2)); ++n) {
            // With an empty list, 0 is the only valid place to insert, and the other cases skip
            // the change.
            const qsizetype at = list.isEmpty() ? 0 : qsizetype(random.bounded(int(list.size())));
            const TreeEntry fresh {QStringLiteral("k%1").arg(random.bounded(keys)), QStringLiteral("new"), 1};
            switch (random.bounded(4)) {
            case 0:
                list.insert(at, fresh);
                break;
            case 1:
                if (!list.isEmpty())
                    list.removeAt(at);
                break;
            case 2:
                if (!list.isEmpty())
                    list.append(list.takeAt(at));
                break;
            default:
                if (!list.isEmpty())
                    list[at].text = fresh.text;
                break;
            }
        }
        return list;
    };
    TreeList tree;
    tree.setImageList({QIcon(QStringLiteral(":/icons/page16.png"))});
    for (int round = 0; round < 3000; ++round) {
        // Every tenth round uses 300 keys and up to 199 entries, so few keys repeat. The other
        // rounds use 12 keys and up to 9 entries, so repeats and moves are common.
        const int keys = round % 10 == 0 ? 300 : 12;
        const QList<TreeEntry> before = draw(keys, int(random.bounded(keys == 12 ? 10 : 200)));
        // Every third round assigns an unrelated list instead of a small change, which also checks
        // a complete replacement.
        const QList<TreeEntry> after
            = round % 3 == 0 ? draw(keys, int(random.bounded(keys == 12 ? 10 : 200))) : change(before, keys);
        // The same tree is reused across rounds, so assign always starts from whatever state the
        // previous round left.
        tree.clear();
        for (const TreeEntry& entry : before)
            tree.add(entry.key, entry.text, entry.picture);

        tree.assign(after);

        TreeList rebuilt;
        for (const TreeEntry& entry : after)
            rebuilt.add(entry.key, entry.text, entry.picture);
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(tree.nodeCount() == rebuilt.nodeCount(), qPrintable(where));
        for (int position = 1; position <= rebuilt.nodeCount(); ++position) {
            QVERIFY2(tree.node(position).key == rebuilt.node(position).key, qPrintable(where));
            QVERIFY2(tree.node(position).text == rebuilt.node(position).text, qPrintable(where));
            QVERIFY2(!tree.view()->topLevelItem(position - 1)->icon(0).isNull(), qPrintable(where));
        }
        // The key index agrees with the list, for keys in it and gone from it.
        for (int key = 0; key < keys; ++key) {
            const QString name = QStringLiteral("k%1").arg(key);
            // find returns a 1-based position, or 0 for a missing key. Both lists must give the
            // same answer for every key drawn, including keys dropped by assign.
            QVERIFY2(tree.find(name) == rebuilt.find(name), qPrintable(where + QLatin1Char(' ') + name));
        }
    }

    // After a removal and a clear, the keys are free and found no more.
    tree.clear();
    QVERIFY(!tree.find(QStringLiteral("k1")));
    QVERIFY(tree.add(QStringLiteral("k1"), QStringLiteral("one"), 1));
    QVERIFY(tree.add(QStringLiteral("k2"), QStringLiteral("two"), 1));
    QVERIFY(tree.remove(1));
    // Removing k1 moves k2 up to position 1, and k1 is no longer found.
    QCOMPARE(tree.find(QStringLiteral("k1")), 0);
    QCOMPARE(tree.find(QStringLiteral("k2")), 1);

    // The nodes kept keep their selection; a batch add leaves used keys out.
    tree.select(1);
    // The selected node k2 moves to position 2 and keeps its selection.
    tree.assign({{QStringLiteral("k0"), QStringLiteral("zero"), 1}, {QStringLiteral("k2"), QStringLiteral("two"), 1}});
    QCOMPARE(tree.firstSelected(), 2);
    // The batch add skips k2, which is already used, and the second k3, which repeats within the
    // batch, and returns 1 for the one node added.
    QCOMPARE(
        tree.add({{QStringLiteral("k2"), QStringLiteral("again"), 1},
            {QStringLiteral("k3"), QStringLiteral("three"), 1}, {QStringLiteral("k3"), QStringLiteral("twice"), 1}}),
        1);
    QCOMPARE(tree.nodeCount(), 3);
    QCOMPARE(tree.node(2).text, QStringLiteral("two"));
    QCOMPARE(tree.node(3).text, QStringLiteral("three"));
}

// The tree is shown and exposed so that real mouse events hit its items. Picture 0 is used with no
// image list set.
void BookmarkWindowsTest::treeListClicks()
{
    TreeList tree;
    tree.resize(200, 200);
    tree.add(QStringLiteral("a"), QStringLiteral("A"), 0);
    tree.add(QStringLiteral("b"), QStringLiteral("B"), 0);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));

    QStringList events;
    connect(&tree, &TreeList::NodeClick, &tree,
        [&events](int position) { events << QStringLiteral("click %1").arg(position); });
    connect(&tree, &TreeList::DblClick, &tree, [&events] { events << QStringLiteral("double"); });
    QWidget* viewport = tree.view()->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, nodeCentre(&tree, 2));
    QCOMPARE(events, QStringList {QStringLiteral("click 2")});
    QVERIFY(tree.node(2).selected);

    events.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, nodeCentre(&tree, 1));
    // A double-click may also send its own clicks first, so the test only needs a click first, one
    // "double" last, and no earlier "double".
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, nodeCentre(&tree, 1));
    QVERIFY(events.size() >= 2);
    QCOMPARE(events.first(), QStringLiteral("click 1"));
    QCOMPARE(events.last(), QStringLiteral("double"));
    QVERIFY(!events.mid(0, events.size() - 1).contains(QStringLiteral("double")));

    // Below the last node: a double-click without a node.
    events.clear();
    // Below the last node there is no item, so only DblClick fires and NodeClick does not.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
    QCOMPARE(events, QStringList {QStringLiteral("double")});
}

// Global.BookMarkMode is 1 while the list is open and goes back to 0 when it closes. Rects are in
// pixels relative to each control's container.
void BookmarkWindowsTest::listWindowLayout()
{
    FrmList* list = m_main->openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("ﾌﾞｯｸﾏｰｸ"));
    QCOMPARE(list->size(), QSize(257, 536));
    QCOMPARE(list->minimumSize(), list->maximumSize());
    // Unlike the about window, the list can be minimized.
    QVERIFY(list->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(list->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(list->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(list->palette().color(QPalette::Window), QColor(224, 224, 224));
    QCOMPARE(Global.BookMarkMode.toInt(), 1);

    const struct {
        const char* name;
        const char* container;
        QRect rect;
        QString caption;
    } controls[] = {
        {.name = "GrpBtn", .container = "FrmList", .rect = QRect(8, 8, 241, 41), .caption = {}},
        {.name = "CmdAdd", .container = "GrpBtn", .rect = QRect(8, 8, 49, 25), .caption = QStringLiteral("追加")},
        {.name = "CmdEdit", .container = "GrpBtn", .rect = QRect(64, 8, 49, 25), .caption = QStringLiteral("編集")},
        {.name = "CmdDel", .container = "GrpBtn", .rect = QRect(120, 8, 49, 25), .caption = QStringLiteral("削除")},
        {.name = "CmdGet", .container = "GrpBtn", .rect = QRect(176, 8, 49, 25), .caption = QStringLiteral("取得")},
        {.name = "Frame1", .container = "FrmList", .rect = QRect(8, 56, 241, 473), .caption = {}},
        {.name = "TreeView", .container = "Frame1", .rect = QRect(8, 8, 225, 457), .caption = {}},
    };
    for (const auto& c : controls) {
        auto* widget = list->findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(c.container));
        QCOMPARE(widget->geometry(), c.rect);
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), c.caption);
    }

    // One window: opening again brings the same one forward.
    QCOMPARE(m_main->openList(), list);
    QCOMPARE(FrmList::instance(), list);
    QPointer<FrmList> guard(list);
    list->close();
    QVERIFY(!FrmList::instance());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(Global.BookMarkMode.toInt(), 0);
}

// The dialog is non-modal and opens at the list's position plus (-67, 67). Neither of its buttons
// is default, so Enter commits only through the title field's own handling.
void BookmarkWindowsTest::dialogLayoutAndKeys()
{
    FrmList* list = openList("http://a/,A\r\n");
    list->CmdAdd_Click();
    FrmUrl* dialog = FrmUrl::instance();
    QVERIFY(dialog);
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Url"));
    QCOMPARE(dialog->size(), QSize(438, 108));
    QCOMPARE(dialog->pos(), list->pos() + QPoint(-67, 67));
    QCOMPARE(dialog->LblTitle->text(), QStringLiteral("ﾀｲﾄﾙ"));
    QCOMPARE(dialog->TxtUrl->geometry(), QRect(88, 8, 337, 25));
    QCOMPARE(dialog->CmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    for (QPushButton* button : {dialog->CmdOK, dialog->CmdCancel})
        QVERIFY(!button->autoDefault() && !button->isDefault());

    // Escape leaves it open with its text; Enter in the title commits.
    dialog->TxtUrl->setText(QStringLiteral("http://b/"));
    // Escape in the URL field keeps the dialog open and its text intact.
    QTest::keyClick(dialog->TxtUrl, Qt::Key_Escape);
    QCOMPARE(FrmUrl::instance(), dialog);
    dialog->TxtTitle->setText(QStringLiteral("B"));
    QTest::keyClick(dialog->TxtTitle, Qt::Key_Return);
    // Return in the title field commits the entry, closes the dialog, and appends the new line to
    // the file.
    QVERIFY(!FrmUrl::instance());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://a/,A\r\nhttp://b/,B\r\n"));

    // Cancel closes without a commit.
    list->CmdAdd_Click();
    FrmUrl::instance()->TxtUrl->setText(QStringLiteral("http://c/"));
    FrmUrl::instance()->CmdCancel->click();
    QVERIFY(!FrmUrl::instance());
    QCOMPARE(keys(list), (QStringList {QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
}

// The Shift-JIS title is decoded to text, and a title holding a comma is kept whole.
void BookmarkWindowsTest::roundTripThroughTheList()
{
    const QByteArray contents
        = "http://z/,Zed\r\nhttp://j/," + kJapaneseBytes + "\r\nhttp://c/,one, two\r\nhttp://e/,\r\n";
    FrmList* list = openList(contents);
    QCOMPARE(keys(list),
        (QStringList {QStringLiteral("http://z/"), QStringLiteral("http://j/"), QStringLiteral("http://c/"),
            QStringLiteral("http://e/")}));
    QCOMPARE(list->TreeView->node(2).text, kJapanese);
    QCOMPARE(list->TreeView->node(3).text, QStringLiteral("one, two"));
    QVERIFY(visibleMessages().isEmpty());

    // Delete with nothing selected rewrites the same bytes.
    list->CmdDel_Click();
    // A delete with nothing selected still saves. Because every line was loaded, the bytes come
    // back identical and no backup is made.
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), contents);
    QVERIFY(!QFile::exists(file(QStringLiteral("bookmark.dat.bak"))));

    // Every node wears the page picture.
    QVERIFY(!list->TreeView->view()->topLevelItem(0)->icon(0).isNull());

    // An empty list is an empty file.
    for (int i = 0; i < 4; ++i) {
        // Deleting position 1 four times empties the list, and the file shrinks to zero bytes.
        list->TreeView->select(1);
        list->CmdDel_Click();
    }
    QCOMPARE(QFileInfo(file(QStringLiteral("bookmark.dat"))).size(), 0);
}

void BookmarkWindowsTest::badLinesAreKeptInABackup()
{
    const QByteArray contents = "http://a/,A\r\n\r\nhttp://b/\r\nhttp://a/,Again\r\n,no url\r\nhttp://c/,C";
    FrmList* list = openList(contents);
    QCOMPARE(keys(list),
        (QStringList {QStringLiteral("http://a/"), QStringLiteral("http://b/"), QStringLiteral("http://c/")}));
    QCOMPARE(list->TreeView->node(2).text, QString());
    // Loading alone never writes a backup; only the first save does.
    QVERIFY(!QFile::exists(file(QStringLiteral("bookmark.dat.bak"))));

    // The first save keeps the former file and says so.
    list->TreeView->select(3);
    list->CmdDel_Click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak"))), contents);
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://a/,A\r\nhttp://b/,\r\n"));
    const QList<QMessageBox*> messages = visibleMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first()->text().contains(QStringLiteral("2 行")), qPrintable(messages.first()->text()));
    QVERIFY(messages.first()->text().contains(QStringLiteral("bookmark.dat.bak")));
    QVERIFY(!messages.first()->isModal());
    closeMessages();

    // Later saves have nothing more to keep.
    list->CmdDel_Click();
    QVERIFY(visibleMessages().isEmpty());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak"))), contents);

    // A backup from an earlier run holding something else is not overwritten.
    list->close();
    QVERIFY(writeFile(file(QStringLiteral("bookmark.dat")), "http://x/,X\r\nhttp://x/,Y\r\n"));
    // The new file has a repeated URL again. Because .bak already holds other bytes, the former
    // file goes to .bak2 instead.
    list = m_main->openList();
    list->CmdDel_Click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak"))), contents);
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak2"))), QByteArray("http://x/,X\r\nhttp://x/,Y\r\n"));
    QCOMPARE(visibleMessages().size(), 1);
    QVERIFY(visibleMessages().first()->text().contains(QStringLiteral("bookmark.dat.bak2")));
}

void BookmarkWindowsTest::bytesThatWouldChangeAreKeptInABackup()
{
    // 0xFF is no Shift-JIS byte: it cannot be written back as it was.
    const QByteArray contents = "http://a/,A\xff\r\nhttp://b/,B\r\n";
    FrmList* list = openList(contents);
    QCOMPARE(list->TreeView->nodeCount(), 2);
    // The line with 0xFF still loads, but it cannot be written back as the same bytes, so the
    // first save backs up the file and counts 1 line.
    list->CmdDel_Click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak"))), contents);
    QCOMPARE(visibleMessages().size(), 1);
    QVERIFY(visibleMessages().first()->text().contains(QStringLiteral("1 行")));
}

void BookmarkWindowsTest::failedSaveSaysSoAndKeepsBoth_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder not writable") << QStringLiteral("unwritable");
    QTest::newRow("bookmark.dat is a folder") << QStringLiteral("file is a folder");
    QTest::newRow("a folder where the lock goes") << QStringLiteral("lock is a folder");
}

// Three ways a save can fail. In each, the list still takes the new entry, a non-modal message
// names the path, and the file on disk is left as it was.
void BookmarkWindowsTest::failedSaveSaysSoAndKeepsBoth()
{
    QFETCH(QString, what);
    const QString path = file(QStringLiteral("bookmark.dat"));
    const QString lock = path + QStringLiteral(".lock");
    const QByteArray contents = "http://a/,A\r\n";
    FrmList* list = nullptr;
    if (what == QLatin1String("file is a folder")) {
        QVERIFY(QDir().mkdir(path));
        list = m_main->openList();
        // Reading it already failed, and said so.
        QCOMPARE(visibleMessages().size(), 1);
        closeMessages();
    } else if (what == QLatin1String("lock is a folder")) {
        list = openList(contents);
        QVERIFY(QDir().mkdir(lock));
    } else {
        list = openList(contents);
        // Read and execute only, so no new file can be made in the folder. If the probe can still
        // be written, the user ignores permissions and the case is skipped.
        QVERIFY(QFile::setPermissions(
            m_rig->sandbox.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        QFile probe(file(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QSKIP("permissions do not stop this user writing (root)");
        }
    }

    // Get takes the main window's address bar text. Its title is the address itself, as the file
    // contents at the end of this test show.
    m_main->GrpToolbar->setAddressText(QStringLiteral("http://new/"));
    list->CmdGet_Click();
    const QList<QMessageBox*> messages = visibleMessages();
    QCOMPARE(messages.size(), 1);
    const QString text = messages.first()->text();
    // A lock path that is a folder is reported by the lock's path, as something that is not a lock
    // file, and not as another copy that is saving.
    if (what == QLatin1String("lock is a folder")) {
        // Named for what it is, not as another copy saving.
        QVERIFY2(text.contains(QDir::toNativeSeparators(lock)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ロックファイルではない")), qPrintable(text));
    } else {
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    }
    QVERIFY(!messages.first()->isModal());
    QVERIFY(keys(list).contains(QStringLiteral("http://new/")));
    if (what == QLatin1String("file is a folder"))
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(readFile(path), contents);
    // No stray temporary files are left beside it (nor beside the lock).
    QCOMPARE(QDir(m_rig->sandbox.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
        what == QLatin1String("lock is a folder") ? 3 : 2);

    if (what == QLatin1String("lock is a folder")) {
        // Once it is taken away, the next save keeps what the list holds.
        closeMessages();
        QVERIFY(QDir().rmdir(lock));
        m_main->GrpToolbar->setAddressText(QStringLiteral("http://newer/"));
        list->CmdGet_Click();
        QCOMPARE(visibleMessages().size(), 0);
        QCOMPARE(
            readFile(path), QByteArray("http://a/,A\r\nhttp://new/,http://new/\r\nhttp://newer/,http://newer/\r\n"));
    }
}

void BookmarkWindowsTest::deleteRemovesTheFirstSelected()
{
    FrmList* list = openList("http://a/,A\r\nhttp://b/,B\r\nhttp://c/,C\r\n");
    clickNode(list, 2);
    QCOMPARE(Global.SelectedNode.url, QStringLiteral("http://b/"));
    QCOMPARE(Global.SelectedNode.title, QStringLiteral("B"));
    QCOMPARE(Global.SelectedIndex.toInt(), 2);
    list->CmdDel->click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://a/,A\r\nhttp://c/,C\r\n"));
    QCOMPARE(list->TreeView->node(2).key, QStringLiteral("http://c/"));
}

void BookmarkWindowsTest::messagesShowTheirTextAsItIs()
{
    // An address holding "<b>" is told of as it is, not drawn bold.
    const QString address = QStringLiteral("http://a/?q=<b>x</b>");
    // The file is written in Shift-JIS, so Get on the same address is refused as already listed,
    // which makes the message that quotes it appear.
    FrmList* list = openList(orvane::toShiftJis(address).c_str() + QByteArray(",A\r\n"));
    m_main->GrpToolbar->setAddressText(address);
    list->CmdGet->click();
    const QList<QMessageBox*> messages = visibleMessages();
    QCOMPARE(messages.size(), 1);
    // Plain text format keeps "<b>" visible as characters rather than drawn as markup.
    QCOMPARE(messages.first()->textFormat(), Qt::PlainText);
    QVERIFY2(messages.first()->text().contains(address), qPrintable(messages.first()->text()));
    closeMessages();
}

void BookmarkWindowsTest::getAddsTheAddressOnce()
{
    const QByteArray contents = "http://a/,A\r\n";
    FrmList* list = openList(contents);

    // Getting an address that is already listed is refused with one message, and the file and list
    // stay unchanged.
    m_main->GrpToolbar->setAddressText(QStringLiteral("http://a/"));
    list->CmdGet->click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), contents);
    QCOMPARE(list->TreeView->nodeCount(), 1);
    QCOMPARE(visibleMessages().size(), 1);
    closeMessages();

    // An empty address bar adds nothing. The messages are then cleared whatever was shown.
    m_main->GrpToolbar->setAddressText({});
    list->CmdGet->click();
    QCOMPARE(list->TreeView->nodeCount(), 1);
    closeMessages();

    // A new address is appended with itself as its title, and no message appears.
    m_main->GrpToolbar->setAddressText(QStringLiteral("http://b/page?x=1"));
    list->CmdGet->click();
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))),
        QByteArray("http://a/,A\r\nhttp://b/page?x=1,http://b/page?x=1\r\n"));
    QVERIFY(visibleMessages().isEmpty());

    // An address that would not read back whole is refused.
    m_main->GrpToolbar->setAddressText(QStringLiteral("http://c/a,b"));
    list->CmdGet->click();
    QCOMPARE(list->TreeView->nodeCount(), 2);
    QCOMPARE(visibleMessages().size(), 1);
}

void BookmarkWindowsTest::addCommits_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty title") << QStringLiteral("http://b/") << QString() << QByteArray("http://b/,\r\n");
    QTest::newRow("japanese title") << QStringLiteral("http://b/") << kJapanese
                                    << ("http://b/," + kJapaneseBytes + "\r\n");
    QTest::newRow("title with commas") << QStringLiteral("http://b/") << QStringLiteral("x,y,")
                                       << QByteArray("http://b/,x,y,\r\n");
    // U+301C is written as the two bytes 0x81 0x60.
    QTest::newRow("wave dash takes its Shift-JIS twin") << QStringLiteral("http://b/") << QStringLiteral("1\u301C2")
                                                        << QByteArray("http://b/,1\x81\x60"
                                                                      "2\r\n");
}

// Add leaves Global.EditMode at 0 and opens an empty dialog. Committing closes it, appends the
// line to the end of the file, and adds the node at position 2.
void BookmarkWindowsTest::addCommits()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QByteArray, line);
    FrmList* list = openList("http://a/,A\r\n");
    list->CmdAdd->click();
    QCOMPARE(Global.EditMode.toInt(), 0);
    FrmUrl* dialog = FrmUrl::instance();
    QVERIFY(dialog);
    QVERIFY(dialog->TxtUrl->text().isEmpty());
    dialog->TxtUrl->setText(url);
    dialog->TxtTitle->setText(title);
    dialog->CmdOK->click();
    QVERIFY(!FrmUrl::instance());
    QVERIFY(visibleMessages().isEmpty());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), "http://a/,A\r\n" + line);
    QCOMPARE(list->TreeView->node(2).key, url);
}

// Refused cases: an empty or blank URL, a URL already listed, a comma in the URL, and a title that
// cannot be written in Shift-JIS.
void BookmarkWindowsTest::addRefusals_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty URL") << QString() << QStringLiteral("a title");
    QTest::newRow("blank URL") << QStringLiteral("   ") << QStringLiteral("a title");
    QTest::newRow("URL already listed") << QStringLiteral("http://a/") << QStringLiteral("again");
    QTest::newRow("comma in URL") << QStringLiteral("http://b/?q=1,2") << QStringLiteral("t");
    QTest::newRow("not Shift-JIS") << QStringLiteral("http://b/") << QStringLiteral("caf\u00e9 \U0001F600");
}

void BookmarkWindowsTest::addRefusals()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    const QByteArray contents = "http://a/,A\r\n";
    FrmList* list = openList(contents);
    list->CmdAdd_Click();
    FrmUrl* dialog = FrmUrl::instance();
    dialog->TxtUrl->setText(url);
    dialog->TxtTitle->setText(title);
    // OKFunc returns false on a refusal. The dialog stays open with what was typed, and neither
    // the file nor the list changes.
    QVERIFY(!dialog->OKFunc());

    QCOMPARE(visibleMessages().size(), 1);
    QCOMPARE(FrmUrl::instance(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->TxtUrl->text(), url);
    QCOMPARE(dialog->TxtTitle->text(), title);
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), contents);
    QCOMPARE(keys(list), QStringList {QStringLiteral("http://a/")});
}

// Edit sets Global.EditMode to 1 and fills the dialog from the clicked node. A commit removes the
// entry and appends it, so it moves last even with the same URL, and the selection follows it to
// position 3.
void BookmarkWindowsTest::editKeepingTheUrlMovesTheEntryLast()
{
    FrmList* list = openList("http://a/,A\r\nhttp://b/,B\r\nhttp://c/,C\r\n");
    clickNode(list, 1);
    list->CmdEdit->click();
    QCOMPARE(Global.EditMode.toInt(), 1);
    FrmUrl* dialog = FrmUrl::instance();
    QVERIFY(dialog);
    QCOMPARE(dialog->TxtUrl->text(), QStringLiteral("http://a/"));
    QCOMPARE(dialog->TxtTitle->text(), QStringLiteral("A"));
    dialog->TxtTitle->setText(kJapanese);
    QVERIFY(dialog->OKFunc());
    QVERIFY(visibleMessages().isEmpty());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))),
        "http://b/,B\r\nhttp://c/,C\r\nhttp://a/," + kJapaneseBytes + "\r\n");
    QCOMPARE(list->TreeView->node(3).text, kJapanese);
    QCOMPARE(list->TreeView->firstSelected(), 3);

    // A new URL for the same entry.
    list->TreeView->select(1);
    list->CmdEdit_Click();
    FrmUrl::instance()->TxtUrl->setText(QStringLiteral("http://bb/"));
    QVERIFY(FrmUrl::instance()->OKFunc());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))),
        "http://c/,C\r\nhttp://a/," + kJapaneseBytes + "\r\nhttp://bb/,B\r\n");
}

void BookmarkWindowsTest::editToAnotherEntrysUrlIsRefused()
{
    const QByteArray contents = "http://a/,A\r\nhttp://b/,B\r\n";
    FrmList* list = openList(contents);
    list->TreeView->select(1);
    list->CmdEdit_Click();
    FrmUrl* dialog = FrmUrl::instance();
    dialog->TxtUrl->setText(QStringLiteral("http://b/"));
    // Editing to a URL that another entry already has is refused, and the entry keeps its URL and
    // title.
    QVERIFY(!dialog->OKFunc());
    QCOMPARE(visibleMessages().size(), 1);
    QCOMPARE(FrmUrl::instance(), dialog);
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), contents);
    QCOMPARE(keys(list), (QStringList {QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
    QCOMPARE(list->TreeView->node(1).text, QStringLiteral("A"));
}

// The dialog stays tied to the entry and mode it opened for. Later clicks and further Add or Edit
// presses bring back the same dialog with its typed text, and do not retarget it.
void BookmarkWindowsTest::editStaysWithTheEntryItOpenedFor()
{
    FrmList* list = openList("http://a/,A\r\nhttp://b/,B\r\nhttp://c/,C\r\n");
    clickNode(list, 1);
    list->CmdEdit_Click();
    FrmUrl* dialog = FrmUrl::instance();
    dialog->TxtTitle->setText(QStringLiteral("A2"));

    // Meanwhile: another entry clicked, Add and Edit pressed again.
    clickNode(list, 3);
    list->CmdAdd_Click();
    list->CmdEdit_Click();
    QCOMPARE(FrmUrl::instance(), dialog);
    QCOMPARE(dialog->mode(), FrmUrl::Mode::Edit);
    QCOMPARE(dialog->TxtTitle->text(), QStringLiteral("A2"));

    QVERIFY(dialog->OKFunc());
    QCOMPARE(
        readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://b/,B\r\nhttp://c/,C\r\nhttp://a/,A2\r\n"));

    // An Add dialog stays an Add dialog when Edit is pressed over it.
    list->CmdAdd_Click();
    dialog = FrmUrl::instance();
    list->TreeView->select(1);
    list->CmdEdit_Click();
    QCOMPARE(dialog->mode(), FrmUrl::Mode::Add);
    dialog->TxtUrl->setText(QStringLiteral("http://d/"));
    QVERIFY(dialog->OKFunc());
    QCOMPARE(keys(list),
        (QStringList {QStringLiteral("http://b/"), QStringLiteral("http://c/"), QStringLiteral("http://a/"),
            QStringLiteral("http://d/")}));
}

// Edit with no node selected opens no dialog and shows one message instead.
void BookmarkWindowsTest::editWithoutSelectionOpensNothing()
{
    const QByteArray contents = "http://a/,A\r\n";
    FrmList* list = openList(contents);
    list->CmdEdit->click();
    QVERIFY(!FrmUrl::instance());
    QCOMPARE(visibleMessages().size(), 1);
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), contents);
    QCOMPARE(list->TreeView->nodeCount(), 1);
}

// The dialog still commits after its list is closed and deleted. It writes the file without
// reopening the list, and Global.BookMarkMode stays 0.
void BookmarkWindowsTest::commitAfterTheListClosedReachesTheFile()
{
    FrmList* list = openList("http://a/,A\r\nhttp://b/,B\r\n");
    list->TreeView->select(1);
    list->CmdEdit_Click();
    FrmUrl* dialog = FrmUrl::instance();
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmList::instance());

    dialog->TxtTitle->setText(QStringLiteral("A2"));
    QVERIFY(dialog->OKFunc());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://b/,B\r\nhttp://a/,A2\r\n"));
    QVERIFY(!FrmList::instance());
    QCOMPARE(Global.BookMarkMode.toInt(), 0);

    // Add, with a duplicate in the file: refused, then accepted, and the
    // file's unloaded line kept.
    list = openList("http://a/,A\r\nhttp://a/,dup\r\n");
    list->CmdAdd_Click();
    dialog = FrmUrl::instance();
    list->close();
    dialog->TxtUrl->setText(QStringLiteral("http://a/"));
    QVERIFY(!dialog->OKFunc());
    closeMessages();
    dialog->TxtUrl->setText(QStringLiteral("http://c/"));
    QVERIFY(dialog->OKFunc());
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat"))), QByteArray("http://a/,A\r\nhttp://c/,\r\n"));
    QCOMPARE(readFile(file(QStringLiteral("bookmark.dat.bak"))), QByteArray("http://a/,A\r\nhttp://a/,dup\r\n"));
}

// The entry points at a local page, so opening it changes Global.CurrentUrl without the network.
void BookmarkWindowsTest::doubleClickOpensTheClickedEntry()
{
    const QString target = QUrl::fromLocalFile(file(QStringLiteral("page.htm"))).toString();
    QVERIFY(writeFile(file(QStringLiteral("page.htm")), "<html><body>page</body></html>"));
    FrmList* list = openList((target + QStringLiteral(",Page\r\n")).toUtf8());
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const QString before = Global.CurrentUrl;

    // Nothing clicked yet in this run: nothing to open.
    list->TreeView_DblClick();
    QTest::mouseDClick(list->TreeView->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 400));
    QCOMPARE(Global.CurrentUrl, before);

    QTest::mouseClick(list->TreeView->view()->viewport(), Qt::LeftButton, {}, nodeCentre(list->TreeView, 1));
    QTest::mouseDClick(list->TreeView->view()->viewport(), Qt::LeftButton, {}, nodeCentre(list->TreeView, 1));
    QCOMPARE(Global.SelectedNode.url, target);
    QCOMPARE(Global.CurrentUrl, target);
}

// A list that was never placed opens beside the main window without overlapping it. Its position
// is saved in twips on close: 150,90 pixels becomes 2250,1350, fifteen twips per pixel.
void BookmarkWindowsTest::positionIsRememberedAcrossReopen()
{
    using namespace orvane::settings;
    // Never placed: beside the main window, clear of the handset's screen.
    FrmList* list = m_main->openList();
    QVERIFY(!list->geometry().intersects(m_main->frameGeometry()));
    list->move(150, 90);
    list->close();
    QCOMPARE(GetSetting(kApplication, kSection, QStringLiteral("ListLeft"), {}), QStringLiteral("2250"));
    QCOMPARE(GetSetting(kApplication, kSection, QStringLiteral("ListTop"), {}), QStringLiteral("1350"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    list = m_main->openList();
    QCOMPARE(list->pos(), QPoint(150, 90));
    list->close();

    // An unreadable ListLeft gives a fallback x of 100, while the valid ListTop still gives y 90.
    SaveSetting(kApplication, kSection, QStringLiteral("ListLeft"), QStringLiteral("left"));
    list = m_main->openList();
    QCOMPARE(list->pos(), QPoint(100, 90));
}

// The open state of the list is saved as BookMarkMode when the main window closes. Closing the
// main window also closes the list, and the next Form_Load reopens the list only if that value was
// "1".
void BookmarkWindowsTest::listReopensAtNextStart()
{
    using namespace orvane::settings;
    QVERIFY(writeFile(file(QStringLiteral("bookmark.dat")), "http://a/,A\r\n"));

    // First run: the list is open when the main window closes.
    {
        FrmMain main;
        main.Form_Load();
        QVERIFY(!FrmList::instance());
        main.CmdList->click();
        QVERIFY(FrmList::instance());
        main.close();
        QVERIFY(!FrmList::instance());
    }
    QCOMPARE(GetSetting(kApplication, kSection, QStringLiteral("BookMarkMode"), {}), QStringLiteral("1"));

    // Next run opens it with the file's entries.
    {
        FrmMain main;
        main.Form_Load();
        FrmList* list = FrmList::instance();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(keys(list), QStringList {QStringLiteral("http://a/")});
        // The list is closed first, so BookMarkMode is 0 when the main window closes, and the
        // third run opens no list.
        list->close();
        main.close();
    }
    QCOMPARE(GetSetting(kApplication, kSection, QStringLiteral("BookMarkMode"), {}), QStringLiteral("0"));
    {
        FrmMain main;
        main.Form_Load();
        QVERIFY(!FrmList::instance());
        main.close();
    }
    // Flushes the deferred deletion of windows closed in these runs before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVANE_GUI_TEST_MAIN(BookmarkWindowsTest)

#include "BookmarkWindowsTest.moc"
