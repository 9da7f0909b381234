#pragma once
// Every request the screen makes passes here first. A page's own request
// (the only ones the screen still makes for a page are the forms it sends)
// goes to the form catcher; a local file a page loads into itself passes
// only when it is one of the work file's emoji pictures, and goes to the
// drawn picture when that file is missing. A picture of the web goes to
// the page source in use (an archive's capture of it, at the date).

#include "source/SourceChoice.h"

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>

namespace orvane {
class FormCatcher;
}

class ScreenRequests : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // drawnPictures: whether missing emoji pictures are drawn for us;
    // catcher may be null (no forms are sent).
    ScreenRequests(orvane::FormCatcher* catcher, bool drawnPictures, QObject* parent = nullptr);

    void setSources(orvane::SourceChoice* sources) { m_sources = sources; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    orvane::FormCatcher* m_catcher;
    bool m_drawn;
    QPointer<orvane::SourceChoice> m_sources;
};
