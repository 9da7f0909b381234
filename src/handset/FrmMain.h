#pragma once
// The main window: the handset with its toolbar, screen and keypad.

#include "handset/KeystrokeInjector.h"
#include "handset/RecentPages.h"

#include <QMainWindow>

#include <memory>

class AddressBar;
class BookmarkStore;
class FrmList;
struct PageOnShow;
namespace orvane {
class PageSource;
}
class Keypad;
class PageCycle;
class QAction;
class QPushButton;
class WebBrowser;
struct HandsetModel;

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    AddressBar* GrpToolbar;
    QPushButton* CmdList;
    QWidget* GrpBody;
    Keypad* GrpBtn;
    PageCycle* cycle;

    QAction* IDM_HOME;
    QAction* IDM_EXIT;
    QAction* IDM_ARCHIVE;
    QAction* IDM_FOLDER;
    QAction* IDM_WARC;
    QAction* IDM_LIVE;
    QAction* IDM_DF;
    QAction* IDM_P;
    QAction* IDM_N;
    QAction* IDM_INFO;
    QAction* IDM_SOURCE;
    QAction* IDM_DOTS;
    QAction* IDM_EASYHELP;
    QAction* IDM_ABOUT;

    WebBrowser* browser() const { return m_browser; }
    // The bookmark file, for this window and the bookmark windows it opens.
    BookmarkStore& bookmarks() const { return *m_bookmarks; }
    KeystrokeInjector* injector() { return &m_injector; }

    void DFSize();
    void PSize();
    void NSize();

    // Start-up: flags, stored model, position and bookmark window.
    void Form_Load();
    // The start page, when the program is started with no address. Left
    // by the address box or the bookmark window, it is not kept in the
    // history, so Back from the page typed goes nowhere, as before there
    // was a start page; a page opened from it comes back to it.
    void showStartPageAtLaunch();

    // Opens the bookmark list (or brings it to the front), reading this
    // window's address box and showing the entries it opens.
    FrmList* openList();
    // The page on the screen, for the list's 取得 and 追加.
    PageOnShow pageOnShow() const;

    // Pages come from a web archive at a date from now on.
    void useArchive(const QUrl& server, const QString& date);
    // Pages come from this source from now on.
    void useSource(std::unique_ptr<orvane::PageSource> source);
    // Serves a folder as a site and opens its top page; false (and why)
    // when it cannot be served.
    bool openSiteFolder(const QString& folder, QString* why = nullptr);
    // Opens WARC files (indexing them first, with a progress bar, when need
    // be), their captures nearest `date` (empty: the newest), and shows their
    // contents unless told not to; false (and why) when they cannot be read.
    bool openWarcFiles(
        const QStringList& files, QString* why = nullptr, const QString& date = {}, bool showContents = true);
    // What the window says when they could not be: the system's reason in
    // Japanese first (a full disk as the disk being full), then the why.
    static QString warcFailureMessage(const QString& why);

public slots:
    // ﾌｧｲﾙ > ホーム: the start page.
    void IDM_HOME_Click();
    void IDM_EXIT_Click();
    void IDM_ARCHIVE_Click();
    void IDM_FOLDER_Click();
    void IDM_WARC_Click();
    void IDM_LIVE_Click();
    void IDM_DF_Click();
    void IDM_P_Click();
    void IDM_N_Click();
    void IDM_INFO_Click();
    void IDM_SOURCE_Click();
    // 表示 > 実機表示: the handset's own dot screen, or the desktop view.
    void IDM_DOTS_Click();
    void IDM_EASYHELP_Click();
    void IDM_ABOUT_Click();
    void CmdList_Click();
    // An entry opened in the bookmark list.
    void List_Navigate(const QString& url);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The start page as it is now: bookmarks, recent pages, the sample site.
    QByteArray startPage() const;
    // An entry of the start page that is not a page.
    void openOwnEntry(const QString& name);
    // A followed tel: link: the number, as the handset offered to call it.
    void showPhoneNumber(const QString& number);
    // A followed mailto: link: the desktop's mail program.
    void openMailAddress(const QString& address);
    void Form_Unload();
    void buildMenu();
    void orderTabs();
    void applyModel(const HandsetModel& model);
    void showHandsetScreen(bool on);
    void checkAgainForModel();
    void setClientSize(int widthTwips, int heightTwips);

    QWidget* m_client;
    QList<QWidget*> m_tabOrder;
    WebBrowser* m_browser;
    KeystrokeInjector m_injector;
    std::shared_ptr<BookmarkStore> m_bookmarks;
    RecentPages m_recent; // for the start page
    bool m_unloaded = false;
    bool m_launchStartPage = false; // shown at launch, and still to show
};
