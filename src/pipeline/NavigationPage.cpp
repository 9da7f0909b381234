/*
 * Lets the observer veto each main-frame navigation and never opens pop-up windows.
 */
#include "pipeline/NavigationPage.h"

#include "pipeline/FormCatcher.h"

#include <utility>

NavigationPage::NavigationPage(QWebEngineProfile* profile, orvane::FormCatcher* catcher, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_catcher(catcher)
{
}

bool NavigationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // The catcher's own addresses, and web forms sent while it listens, go ahead without being
    // reported.
    if (m_catcher->isCatchingAddress(url) || (type == NavigationTypeFormSubmitted && web && m_catcher->listen()))
        return true;
    m_refused = false;
    emit navigationStarting(url, type == NavigationTypeRedirect);
    // A handler calling refuseNavigation during the emit sets the flag, and exchange reads it and
    // clears it for the next request.
    return !std::exchange(m_refused, false);
}

QWebEnginePage* NavigationPage::createWindow(WebWindowType)
{
    return nullptr; // pop-ups are not opened
}
