#pragma once
// The bookmark list window: one at a time, made on first use and gone when
// closed. It shows the bookmark file's entries and adds, edits, deletes and
// opens them. Opening an entry is asked of whoever opened the list, with
// navigationWanted.

#include "platform/SingleWindow.h"
#include "state/Global.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class BookmarkList;
class BookmarkStore;
class QPushButton;
class TreeList;

// The page the handset shows, as its owner tells it: the address box's
// text, and the page's own title (empty when it has none).
struct PageOnShow {
    QString address;
    QString title;
};

class FrmList : public QWidget, public SingleWindow<FrmList> {
    Q_OBJECT
public:
    // Shows the window modeless, creating it (and loading the bookmarks
    // from the store) if it is not open. `page` tells the page that 取得
    // adds. Never placed before, the list opens beside `main`, clear of the
    // handset's screen.
    static FrmList* open(
        std::shared_ptr<BookmarkStore> store, std::function<PageOnShow()> page, const QWidget* main = nullptr);
    // Closes the window if it is open.
    static void closeInstance();

    ~FrmList() override;

    QWidget* GrpBtn;
    QPushButton* CmdAdd;
    QPushButton* CmdEdit;
    QPushButton* CmdDel;
    QPushButton* CmdGet;
    QWidget* Frame1;
    TreeList* TreeView;

    // Fills the tree from the bookmark file.
    void BookMarkLoad();

    // The entries as listed, top to bottom.
    QList<BookmarkEntry> entries() const;
    // Lists these entries instead, keeping the selection on the same URL
    // (or on renamedTo, when the selected one was renamedFrom).
    void showEntries(
        const QList<BookmarkEntry>& entries, const QString& renamedFrom = {}, const QString& renamedTo = {});

    // The page on the handset's screen, as 取得 keeps it and 追加 offers it:
    // its address, and its own title or else its address.
    PageOnShow pageOnShow() const;

    // The store the list loads from and saves to.
    const std::shared_ptr<BookmarkStore>& store() const { return m_store; }

signals:
    // The entry's URL, to be shown on the handset's screen.
    void navigationWanted(const QString& url);

public slots:
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdDel_Click();
    void CmdGet_Click();
    void TreeView_NodeClick(int position);
    void TreeView_DblClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmList(std::shared_ptr<BookmarkStore> store, std::function<PageOnShow()> page);
    void Form_Load();
    void placeOnScreen(const QWidget* main);
    void Form_Unload();

    std::shared_ptr<BookmarkStore> m_store;
    std::function<PageOnShow()> m_page;
    // Shared with an entry window while this window is open.
    std::shared_ptr<BookmarkList> m_list;
};
