#include "pipeline/ScreenRequests.h"

#include "pipeline/EmojiPictures.h"
#include "pipeline/FormCatcher.h"
#include "pipeline/WorkFile.h"
#include "source/LocalSources.h"
#include "source/RootSlash.h"
#include "source/SourceChoice.h"

ScreenRequests::ScreenRequests(orvane::FormCatcher* catcher, bool drawnPictures, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_catcher(catcher)
    , m_drawn(drawnPictures)
{
}

void ScreenRequests::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const QString scheme = url.scheme();
    if (mainFrame
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || orvane::LocalSources::isSourceAddress(url))
        && m_catcher
        && m_catcher->isListening() && !m_catcher->isCatchingAddress(url)) {
        // Any other page was refused before it was asked for: this is a form.
        info.redirect(m_catcher->catchingAddress(url));
        return;
    }
    if (!mainFrame && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        // A picture of the web: from the source in use, by its one-slash address.
        // (The check for a doubled slash comes first: most pictures have none.)
        QUrl sourced = url.path().startsWith(QLatin1String("//")) ? orvane::withOneRootSlash(url) : url;
        if (m_sources && m_sources->current().servesPictures())
            sourced = m_sources->current().requestFor(sourced);
        if (sourced != url) {
            info.redirect(sourced);
            return;
        }
    }
    // The work file's place is looked up each time: the current directory
    // may change while the program runs.
    const EmojiPictures::Verdict verdict = EmojiPictures::screen(url, mainFrame, orvane::workFilePath());
    if (verdict.kind == EmojiPictures::Verdict::Block)
        info.block(true);
    else if (verdict.kind == EmojiPictures::Verdict::Redirect && m_drawn)
        info.redirect(verdict.to);
}
