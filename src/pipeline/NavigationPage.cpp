#include "pipeline/NavigationPage.h"

#include <utility>

NavigationPage::NavigationPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool NavigationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    m_refused = false;
    emit navigationStarting(url, type == NavigationTypeRedirect);
    return !std::exchange(m_refused, false);
}

QWebEnginePage* NavigationPage::createWindow(WebWindowType)
{
    return nullptr; // pop-ups are not opened
}
