#pragma once
// The bookmark entry window: a URL and a title, for a new entry or for the
// one selected in the list. One at a time, not modal.

#include "platform/SingleWindow.h"

#include <QWidget>

#include <memory>

class BookmarkStore;
class FrmList;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmUrl : public QWidget, public SingleWindow<FrmUrl> {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // Opens the window for the list, or brings the open one to the front
    // unchanged. Editing needs a selected entry; without one it says so and
    // opens nothing.
    static FrmUrl* open(FrmList* list, Mode mode);

    QLabel* LblUrl;
    QLineEdit* TxtUrl;
    QLabel* LblTitle;
    QLineEdit* TxtTitle;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;

    Mode mode() const { return m_mode; }
    // The URL of the entry being edited, as it was when the window opened.
    QString editedUrl() const { return m_editedUrl; }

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
    void Form_Load(FrmList* list);

    Mode m_mode;
    QString m_editedUrl;
    // The list's store, which the commit goes to even when the list has closed.
    std::shared_ptr<BookmarkStore> m_store;
};
