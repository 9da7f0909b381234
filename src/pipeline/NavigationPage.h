#pragma once
// The web page behind the handset screen: reports every main-frame
// navigation before it starts and never opens other windows. A navigation
// goes ahead unless the observer refuses it while it is being reported. A
// form sent to a web address is not reported here: it goes ahead, to be
// caught with its fields (FormCatcher), and is reported from there.

#include <QWebEnginePage>

namespace orvane {
class FormCatcher;
}

class NavigationPage : public QWebEnginePage {
    Q_OBJECT
public:
    NavigationPage(QWebEngineProfile* profile, orvane::FormCatcher* catcher, QObject* parent = nullptr);

    // Called from a navigationStarting handler: that navigation is dropped.
    void refuseNavigation() { m_refused = true; }

signals:
    void navigationStarting(const QUrl& url, bool isRedirect);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    orvane::FormCatcher* m_catcher;
    bool m_refused = false;
};
