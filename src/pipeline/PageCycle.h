#pragma once
// The page pipeline: notices each navigation of the screen as it begins,
// keeps the screen from going there itself, fetches the page, converts it
// into the work file and shows that instead. Every navigation is taken,
// whenever it comes; each page is asked for once, by our fetch.

#include "pipeline/PageFetcher.h"
#include "pipeline/SentForm.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class IntervalTimer;
class WebBrowser;
namespace orvane {
class SourceChoice;
}

class PageCycle : public QObject {
    Q_OBJECT
public:
    explicit PageCycle(WebBrowser* view, QObject* parent = nullptr);

    // The program's own addresses: the start page, and entries of it that
    // are not pages ("orvane:sample", ...), which the window acts on.
    static inline const QString kHomeAddress = QStringLiteral("orvane:home");
    static bool isOwnAddress(const QString& url);
    // Makes the start page's bytes (Shift-JIS HTML) each time it is shown.
    void setHomePage(std::function<QByteArray()> make) { m_homePage = std::move(make); }

    // The identity sent with every request from the next one on: the
    // fetch's and the view's own.
    void setUserAgent(const QString& userAgent);
    // Why the last page shown was the error page, in plain English.
    QString failureDetail() const { return m_failureDetail; }
    // The HTTP status the page on show came with (0: none, a local file).
    int shownStatus() const { return m_shownStatus; }
    // The bytes of the page on screen as fetched, before conversion; empty
    // while the error page is shown.
    QByteArray shownPage() const { return m_shownPage; }
    // What the screen shows, a page or a message, as Shift-JIS bytes, and
    // the address its links are taken against: for the handset's own
    // screen, which shows it when it is on.
    void showOnDots() const;
    // The <title> of the page on show; empty when it has none.
    QString shownTitle() const;
    // Where pages come from (the live web, an archive, a site folder).
    orvane::SourceChoice* sources() const { return m_sources; }
    // What the source says of the page on show (an archive: its capture's
    // date); empty for the live web.
    QString sourceCaption() const;
    // The address a bookmark keeps for the page on show.
    QString bookmarkAddress() const;

    orvane::PageFetcher* Inet;
    IntervalTimer* Timer; // one-shot fetch tick

public slots:
    void WebBrowser_BeforeNavigate2(const QString& url);
    void Timer_Timer();

signals:
    // The address box shows the address being loaded.
    void addressChanged(const QString& url);
    // The page being left, for the address history.
    void pageLeft(const QString& url);
    // After each conversion: the option buttons follow the new page.
    void linkModeChosen(short linkMode);
    // The converted page (or the error page) has been put on screen.
    void pageShown(bool ok);
    // A tel: link was followed: the handset would offer to call the number.
    void phoneLinkChosen(const QString& number);
    // A mailto: link was followed: the mail program should open it.
    void mailLinkChosen(const QString& address);
    // Where the page on show came from, in the source's words.
    void sourceCaptionChanged(const QString& caption);
    // One of the program's own addresses that is not a page was followed:
    // what it names ("sample" for "orvane:sample").
    void ownEntryChosen(const QString& name);
    // The user opened an address of WARC files that are not open: their
    // page `original` at `date` (both empty: their contents).
    void archiveFileWanted(const QString& file, const QString& date, const QString& original);

private:
    // Switches the page source when the user's address names another, and
    // puts the address in the source's terms; false when the navigation
    // ends here (a message shown, or the window opens the source first).
    bool chooseSource(QString& url);
    void onFetched(quint64 ticket, const orvane::FetchResult& result);
    // The archive's nearest captures of a page it does not hold.
    void onCaptures(const orvane::FetchResult& result);
    void showFailure(const QString& url, const QString& reason, const QString& detail, const QString& moreHtml = {});
    void showWorkFile();
    // Converts page bytes found at address and shows them.
    void showPage(const QByteArray& body, const QString& address, int httpStatus);

    WebBrowser* m_view;
    orvane::SourceChoice* m_sources;
    quint64 m_ticket = 0; // the fetch whose result is still wanted
    quint64 m_capturesTicket = 0; // the archive's list of captures, when asked for
    QString m_captured; // the time stamp of the archive's capture on show
    QString m_basesError; // why CurrentUrl has no usable bases, if so
    QString m_basesDetail;
    QString m_failureDetail;
    int m_shownStatus = 0;
    QString m_fragment; // the anchor the page is shown at
    std::optional<orvane::SentForm> m_form; // a POST form to send to the page's address
    QByteArray m_shownPage;
    QByteArray m_screenBytes;
    std::string m_screenUrl;
    quint64 m_pagesShown = 0;
    std::function<QByteArray()> m_homePage;
    // The start page is on the screen: Global.CurrentUrl may have been
    // emptied since, by Back with nothing to go back to.
    bool m_startPageShown = false;
    bool m_openingEntry = false; // while the window acts on an entry of the start page
};
