#include "NavigationPage.h"

NavigationPage::NavigationPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool NavigationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame)
        emit navigationStarting(url, type == NavigationTypeRedirect);
    return true; // the observer watches; it never cancels
}

QWebEnginePage* NavigationPage::createWindow(WebWindowType)
{
    return nullptr; // pop-ups are not opened
}
