#pragma once
// The bookmark entry window: a URL and a title, for a new entry or for the
// one selected in the list. One at a time, not modal.

#include "platform/SingleWindow.h"
#include "state/Global.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BookmarkList;
class BookmarkStore;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmUrl : public QWidget, public SingleWindow<FrmUrl> {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // Opens the window beside the list window, starting from `shown` (the
    // entry edited, or the page offered to add), or brings the open one to
    // the front unchanged. The change goes to the list while its window is
    // open, to the file's own list once it has closed.
    static FrmUrl* open(QWidget* listWindow, const std::shared_ptr<BookmarkList>& list,
        std::shared_ptr<BookmarkStore> store, Mode mode, const BookmarkEntry& shown);

    QLabel* LblUrl;
    QLineEdit* TxtUrl;
    QLabel* LblTitle;
    QLineEdit* TxtTitle;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;

    Mode mode() const { return m_mode; }

    // Commits the text to the list and the file; closes the window when
    // done. A refusal says why and keeps the window open with its text.
    bool OKFunc();

public slots:
    void CmdOK_Click();
    void CmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrmUrl(Mode mode, const QString& editedUrl, std::shared_ptr<BookmarkStore> store);
    void Form_Load(const QWidget* listWindow, const BookmarkEntry& shown);

    Mode m_mode;
    QString m_editedUrl;
    QPointer<QWidget> m_listWindow; // where messages about the file go
    std::weak_ptr<BookmarkList> m_list;
    // The list's store, which the commit goes to even when the list has closed.
    std::shared_ptr<BookmarkStore> m_store;
};
