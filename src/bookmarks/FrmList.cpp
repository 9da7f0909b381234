/*
 * Builds the bookmark list window and routes every change through one shared BookmarkList. The
 * store's load fills the list, and the buttons, keys and entry window change it. The list's
 * changed signal redraws the tree, and BookMarkSave then writes the store and list. A click on a
 * node records it in Global.SelectedNode, and opening an entry reads that record rather than the
 * tree's current selection. Closing drops this window's share of the list, so an entry window
 * still open commits to the file instead.
 */
#include "bookmarks/FrmList.h"

#include "bookmarks/BookmarkList.h"
#include "bookmarks/BookmarkMessages.h"
#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmUrl.h"
#include "bookmarks/TreeList.h"
#include "platform/GroupStyle.h"
#include "platform/ScreenPlace.h"
#include "platform/SettingsStore.h"
#include "platform/SystemReasons.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Sizes and places below are in twips, turned into pixels by twips::toPixels. The layout keeps a
// 120 margin left and right and ends Frame1 at 840 + 7095 = 7935 of the 8040 height.
constexpr int kClientWidth = 3855;
constexpr int kClientHeight = 8040;
// Picture number given to every node; the image list set in Form_Load holds the one page icon.
constexpr int kPagePicture = 1;

QWidget* makeGroup(const char* name, QWidget* parent)
{
    auto* group = new QWidget(parent);
    group->setObjectName(QString::fromLatin1(name));
    orvane::styleAsGroup(group);
    return group;
}

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

FrmList* FrmList::open(std::shared_ptr<BookmarkStore> store, std::function<PageOnShow()> page, const QWidget* main)
{
    FrmList* list = instance();
    // Only a new window is placed and loaded; one already open keeps its place and its list.
    const bool opening = !list;
    if (opening) {
        list = adopt(new FrmList(std::move(store), std::move(page)));
        list->placeOnScreen(main);
    }
    // Brought back whatever its state: minimised, behind others, or new.
    list->setWindowState((list->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    bringForward(list);
    // Loaded once on screen, so that a message about the file comes up
    // over the list rather than under it.
    if (opening)
        list->Form_Load();
    return list;
}

// close() goes through closeEvent, so the position is saved and the list is released as on a
// user's close.
void FrmList::closeInstance()
{
    if (FrmList* list = instance())
        list->close();
}

FrmList::FrmList(std::shared_ptr<BookmarkStore> store, std::function<PageOnShow()> page)
    : QWidget(nullptr)
    , m_store(std::move(store))
    , m_page(std::move(page))
    , m_list(std::make_shared<BookmarkList>())
{
    setObjectName(QStringLiteral("FrmList"));
    // The window deletes itself once closed, so open() builds a fresh one after every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(BookmarkStore::kCaption);
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    orvane::styleAsHandsetWindow(this);
    setAutoFillBackground(true);
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));

    // Buttons start 840 twips apart and are 735 wide each, so the last ends at 2640 + 735 = 3375,
    // inside the 3615-wide group.
    GrpBtn = makeGroup("GrpBtn", this);
    twips::place(GrpBtn, 120, 120, 3615, 615);
    CmdAdd = makeButton("CmdAdd", QStringLiteral("追加"), GrpBtn);
    twips::place(CmdAdd, 120, 120, 735, 375);
    CmdEdit = makeButton("CmdEdit", QStringLiteral("編集"), GrpBtn);
    twips::place(CmdEdit, 960, 120, 735, 375);
    CmdDel = makeButton("CmdDel", QStringLiteral("削除"), GrpBtn);
    twips::place(CmdDel, 1800, 120, 735, 375);
    CmdGet = makeButton("CmdGet", QStringLiteral("取得"), GrpBtn);
    twips::place(CmdGet, 2640, 120, 735, 375);

    Frame1 = makeGroup("Frame1", this);
    twips::place(Frame1, 120, 840, 3615, 7095);
    TreeView = new TreeList(Frame1);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    twips::place(TreeView, 120, 120, 3375, 6855);

    connect(CmdAdd, &QPushButton::clicked, this, &FrmList::CmdAdd_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmList::CmdEdit_Click);
    connect(CmdDel, &QPushButton::clicked, this, &FrmList::CmdDel_Click);
    connect(CmdGet, &QPushButton::clicked, this, &FrmList::CmdGet_Click);
    connect(TreeView, &TreeList::NodeClick, this, &FrmList::TreeView_NodeClick);
    connect(TreeView, &TreeList::DblClick, this, &FrmList::TreeView_DblClick);
    // Enter opens the selected entry, Delete deletes it.
    TreeView->view()->installEventFilter(this);
    // The tree shows the list, whoever changed it.
    connect(m_list.get(), &BookmarkList::changed, this, [this](const QString& from, const QString& to) {
        showEntries(m_list->entries(), from, to);
    });
}

FrmList::~FrmList()
{
    forget(this);
}

// BookMarkMode stays 1 until Form_Unload sets it back to 0.
void FrmList::Form_Load()
{
    TreeView->setImageList({QIcon(QStringLiteral(":/icons/page16.png"))});
    Global.BookMarkMode = 1;
    BookMarkLoad(); // placed on screen by open(), before it is shown
}

void FrmList::placeOnScreen(const QWidget* main)
{
    using namespace orvane::settings;
    // Any saved ListLeft counts as placed before. Without `main`, a first opening also falls back
    // to the 1500, 1500 default.
    const bool placedBefore = !GetSetting(kApplication, kSection, QStringLiteral("ListLeft"), QString()).isEmpty();
    if (!placedBefore && main) {
        orvane::screenplace::place(this, orvane::screenplace::beside(main, this));
        return;
    }
    // A remembered place off every screen would leave the list unreachable.
    orvane::screenplace::place(this,
        QPoint(twips::toPixels(readNumber(QStringLiteral("ListLeft"), 1500)),
            twips::toPixels(readNumber(QStringLiteral("ListTop"), 1500))));
}

bool FrmList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TreeView->firstSelected()) {
            // NodeClick runs first so that Global.SelectedNode holds the selected entry when
            // DblClick reads it. Returning true keeps the view from also handling the key.
            TreeView_NodeClick(TreeView->firstSelected());
            TreeView_DblClick();
            return true;
        }
        if (key == Qt::Key_Delete && TreeView->firstSelected()) {
            CmdDel_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmList::Form_Unload()
{
    using namespace orvane::settings;
    // Saved in twips under the keys placeOnScreen reads back.
    SaveSetting(kApplication, kSection, QStringLiteral("ListLeft"), QString::number(twips::fromPixels(x())));
    SaveSetting(kApplication, kSection, QStringLiteral("ListTop"), QString::number(twips::fromPixels(y())));
    Global.BookMarkMode = 0;
}

void FrmList::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // An entry window still open commits to the file's own list from now.
    m_list.reset();
    // Gone as far as open() is concerned, though deleted a little later.
    forget(this);
    event->accept();
}

void FrmList::BookMarkLoad()
{
    const auto loaded = m_store->load();
    // A failed load still empties the list, so the tree drops whatever an earlier load showed.
    m_list->replace(loaded ? loaded->entries : QList<BookmarkEntry>());
    if (!loaded) {
        orvane::bookmarkmessages::showMessage(this,
            QStringLiteral("%1 を読み込めませんでした: %2")
                .arg(
                    QDir::toNativeSeparators(BookmarkStore::filePath()), orvane::japaneseSystemReason(loaded.error())));
    }
}

QList<BookmarkEntry> FrmList::entries() const
{
    // m_list is null once the window has closed, which gives an empty list.
    return m_list ? m_list->entries() : QList<BookmarkEntry>();
}

void FrmList::showEntries(const QList<BookmarkEntry>& list, const QString& renamedFrom, const QString& renamedTo)
{
    // The selection is kept by URL, not by row. If a.html is selected and an edit renames it to
    // b.html, the key becomes b.html, and that node is selected again after assign.
    QString selectedKey = TreeView->node(TreeView->firstSelected()).key;
    if (!renamedFrom.isEmpty() && selectedKey == renamedFrom)
        selectedKey = renamedTo;
    QList<TreeEntry> nodes;
    nodes.reserve(list.size());
    for (const BookmarkEntry& entry : list)
        nodes.append({entry.url, entry.title, kPagePicture});
    // A commit changes one entry or two: only those are redrawn.
    TreeView->assign(nodes);
    if (!selectedKey.isEmpty())
        TreeView->select(TreeView->find(selectedKey));
}

void FrmList::CmdAdd_Click()
{
    // If an entry window is already open, FrmUrl::open only brings it forward, keeping its own
    // mode and text.
    Global.EditMode = 0;
    const PageOnShow page = pageOnShow();
    FrmUrl::open(this, m_list, m_store, FrmUrl::Mode::Add, {page.address, page.title});
}

void FrmList::CmdEdit_Click()
{
    Global.EditMode = 1;
    // An open entry window wins over the tree, so no selection is needed then.
    if (FrmUrl::instance()) {
        FrmUrl::open(this, m_list, m_store, FrmUrl::Mode::Edit, {}); // the one open, as it is
        return;
    }
    const TreeNode node = TreeView->node(TreeView->firstSelected());
    if (!node.exists()) {
        orvane::bookmarkmessages::showMessage(
            this, QStringLiteral("編集するブックマークを一覧で選んでください。"), QMessageBox::Information);
        return;
    }
    FrmUrl::open(this, m_list, m_store, FrmUrl::Mode::Edit, {node.key, node.text});
}

void FrmList::CmdDel_Click()
{
    // Position 0 means nothing is selected. The entry is removed by its URL key, and the list is
    // then saved as it stands.
    if (const int position = TreeView->firstSelected())
        m_list->remove(TreeView->node(position).key);
    BookMarkSave(*m_store, *m_list, this);
}

void FrmList::CmdGet_Click()
{
    using orvane::bookmarkmessages::showMessage;
    // 取得 puts the page straight into the list, without the entry window, after the same check
    // OKFunc makes.
    const PageOnShow page = pageOnShow();
    const QString url = page.address;
    if (url.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("アドレス欄が空なので、追加するものがありません。"), QMessageBox::Information);
        return;
    }
    if (const auto storable = BookmarkStore::check({url, page.title}); !storable) {
        showMessage(this, storable.error());
        return;
    }
    // An entry already there is reported, and the list is saved all the same.
    if (m_list->add({url, page.title}) == BookmarkList::Outcome::AlreadyThere)
        showMessage(this, QStringLiteral("%1 はもうブックマークにあります。").arg(url), QMessageBox::Information);
    BookMarkSave(*m_store, *m_list, this);
}

PageOnShow FrmList::pageOnShow() const
{
    // An empty m_page gives an empty page. A blank title becomes the already storable address: an
    // address p.html with the title "  " gives the title p.html.
    PageOnShow page = m_page ? m_page() : PageOnShow {};
    page.address = BookmarkStore::storable(page.address);
    page.title = page.title.trimmed().isEmpty() ? page.address : BookmarkStore::storable(page.title);
    return page;
}

void FrmList::TreeView_NodeClick(int position)
{
    // A position that names no node leaves the last choice in Global as it was.
    const TreeNode node = TreeView->node(position);
    if (!node.exists())
        return;
    Global.SelectedNode = {node.key, node.text};
    Global.SelectedIndex = position;
}

void FrmList::TreeView_DblClick()
{
    // Nothing has been chosen yet in this run: nowhere to go.
    if (Global.SelectedNode.url.isEmpty())
        return;
    // Only the URL is passed on; whoever opened the list shows it.
    emit navigationWanted(Global.SelectedNode.url);
}
