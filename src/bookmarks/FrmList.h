#pragma once
// The bookmark list window: one at a time, made on first use and gone when
// closed. It shows the bookmark file's entries and adds, edits, deletes and
// opens them.

#include "state/Global.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class FrmMain;
class QPushButton;
class TreeList;

class FrmList : public QWidget {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static FrmList* instance();
    // Shows the window modeless, creating it (and loading the bookmarks) if
    // it is not open.
    static FrmList* open(FrmMain* main);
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
    void showEntries(const QList<BookmarkEntry>& entries, const QString& renamedFrom = {}, const QString& renamedTo = {});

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
    explicit FrmList(FrmMain* main);
    void Form_Load();
    void placeOnScreen();
    void Form_Unload();

    QPointer<FrmMain> m_main;
};
