/*
 * Answers the screen's requests under the source scheme within this process. A scheme handler asks
 * LocalSources for each address and turns the answer into a redirect, a failure or a reply read
 * from a buffer. registerScheme must run before the application object exists; the constructor
 * installs the handler on the profile only if the scheme was registered, and otherwise only warns.
 */
#include "pipeline/SourcePictures.h"

#include "source/LocalSources.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

class SourcePictures::Handler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const std::optional<orvane::LocalAnswer> answer = orvane::LocalSources::respond(job->requestUrl());
        if (!answer) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound); // the source has been closed
            return;
        }
        // A location is resolved against the request, so a relative one works: "q.gif" asked from
        // host h's "/a/p.gif" becomes h's "/a/q.gif", which keeps scheme and host and is followed.
        if (!answer->location.isEmpty()) {
            const QUrl to = job->requestUrl().resolved(QUrl::fromEncoded(answer->location));
            // A source's redirects stay in it.
            if (to.scheme() != job->requestUrl().scheme() || to.host() != job->requestUrl().host())
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
            else
                job->redirect(to);
            return;
        }
        // Every status from 400 up fails the same way, as not found.
        if (answer->status >= 400) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // Parented to the job, the buffer lives as long as the job reading from it.
        auto* buffer = new QBuffer(job);
        buffer->setData(answer->body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(answer->contentType.isEmpty() ? QByteArray("application/octet-stream") : answer->contentType,
            buffer);
    }
};

void SourcePictures::registerScheme()
{
    if (schemeRegistered())
        return;
    QWebEngineUrlScheme scheme(orvane::LocalSources::kScheme.toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not a local scheme: the screen's requests for pictures of the web are
    // sent here, and the engine follows no redirect from the web to a local
    // scheme.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool SourcePictures::schemeRegistered()
{
    // An unknown name yields a scheme whose name differs, so comparing names tells whether it is
    // registered.
    return QWebEngineUrlScheme::schemeByName(orvane::LocalSources::kScheme.toLatin1()).name()
        == orvane::LocalSources::kScheme.toLatin1();
}

SourcePictures::SourcePictures(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent)
{
    if (schemeRegistered())
        profile->installUrlSchemeHandler(orvane::LocalSources::kScheme.toLatin1(), new Handler(this));
    else
        qWarning("pictures of folders and archives are off: their scheme was not registered at start-up");
}
