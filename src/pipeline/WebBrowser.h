#pragma once
// The handset screen: an HTML view that reports each navigation before it
// starts (BeforeNavigate2), loads addresses and local files, and can be
// hidden, shown and focused while it goes on loading.

#include "pipeline/ScreenKey.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class DotScreen;
class FetchIndicator;
class NavigationPage;
class ScreenRequests;
namespace orvane {
class FormCatcher;
class SourceChoice;
struct SentForm;
} // namespace orvane
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineSettings;
class QWebEngineProfile;
class QWebEngineView;

class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Starts a navigation and returns at once. "#name" scrolls the page on
    // screen to its anchor. An address without a scheme is read as a
    // browser reads it; a relative local path is taken against
    // the current directory; an empty address does nothing. `byUser`: the
    // user's own word (typed, a bookmark, the command line, Back, Reload),
    // which alone may open a local file from a web page.
    void Navigate(const QString& address, bool byUser = false);
    void Stop();
    // Takes the keyboard focus; a covered screen does not.
    void SetFocus();
    // Shows the screen, or covers it while the view goes on loading unseen:
    // the cover says that the address last reported is being fetched.
    void SetVisible(bool shown);
    bool Visible() const { return m_shown; }

    // Shows a page of our own (an error message) without reporting it as a
    // navigation.
    void showMessagePage(const QString& html);

    // The handset's own dot screen in place of the view (実機表示), or not.
    // The view goes on loading each page beneath it.
    void setHandsetScreen(bool on);
    bool handsetScreen() const { return m_dotsOn; }
    DotScreen* dots() const { return m_dots; }

    // The User-Agent sent with the view's own requests and the dot screen's.
    void setUserAgent(const QString& userAgent);

    // The handset keys' effects on the page, done by the page itself so that
    // they happen exactly once each and in the order asked.
    using PageKey = ScreenKey;
    void pressKey(PageKey key);

    // During BeforeNavigate2: whether the user asked for this address.
    bool navigationIsUsers() const { return m_users; }
    // During BeforeNavigate2: the form sent to this address, if it is one
    // (its method and, for a POST, its fields).
    const orvane::SentForm* navigationForm() const { return m_form; }
    // During BeforeNavigate2: the view must not go there at all.
    void RefuseNavigation();
    // The screen's pictures of the web come from these sources.
    void setSources(orvane::SourceChoice* sources);
    QWebEngineView* view() const { return m_view; }
    // Makes the engine draw the whole page again: now and then it finishes a
    // load without handing the new page's picture to the screen.
    static void repaintWhole(QWebEnginePage* page);
    // The screen's settings: no scripts, the pictures local pages may load,
    // Shift-JIS by default, and a Japanese gothic for every face.
    static void applyScreenSettings(QWebEngineSettings* settings);
    NavigationPage* page() const { return m_page; }
    FetchIndicator* cover() const { return m_cover; }

signals:
    void BeforeNavigate2(const QString& url);
    // The page last asked for with Navigate has finished loading (or has
    // failed to): what is on screen is that page from now on.
    void DocumentComplete(const QUrl& url, bool ok);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void onNavigationStarting(const QUrl& url, bool isRedirect);
    void onFormSent(const QUrl& target, const orvane::SentForm& form);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void runKey(PageKey key);

    QWebEngineProfile* m_profile;
    orvane::FormCatcher* m_catcher;
    ScreenRequests* m_requests = nullptr;
    NavigationPage* m_page;
    QWebEngineView* m_view;
    FetchIndicator* m_cover;
    DotScreen* m_dots;
    bool m_dotsOn = false;
    bool m_engineAsks = false; // the navigation being reported is the engine's own
    bool m_shown = true;
    bool m_expectMessagePage = false;
    bool m_users = false;
    bool m_refusedNow = false; // the navigation being reported was refused
    const orvane::SentForm* m_form = nullptr; // the form being reported
    QString m_reported; // the address last reported by BeforeNavigate2
    QUrl m_usersAddress; // the user's last address, until the view sets off for it
    QUrl m_awaited; // the address last asked for, until it has loaded
    QUrl m_reportedAhead; // reported by Navigate, until the engine sets off for it
    QList<PageKey> m_waitingKeys; // keys pressed meanwhile
};
