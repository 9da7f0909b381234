#include "PageFetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace orvane {

namespace {

bool isSupportedScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file");
}

FetchFailure failureFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return FetchFailure::Refused;
    case QNetworkReply::HostNotFoundError:
        return FetchFailure::UnknownHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // what the transfer time-out reports
        return FetchFailure::TimedOut;
    case QNetworkReply::RemoteHostClosedError:
        return FetchFailure::Closed;
    case QNetworkReply::SslHandshakeFailedError:
        return FetchFailure::Tls;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return FetchFailure::Redirects;
    case QNetworkReply::ProtocolUnknownError:
        return FetchFailure::UnsupportedScheme;
    case QNetworkReply::ContentNotFoundError:
        return FetchFailure::NotFound;
    case QNetworkReply::ContentAccessDenied:
        return FetchFailure::AccessDenied;
    default:
        return FetchFailure::Other;
    }
}

QString reasonFor(FetchFailure failure, const QString& fallback)
{
    switch (failure) {
    case FetchFailure::Refused: return QStringLiteral("connection refused");
    case FetchFailure::UnknownHost: return QStringLiteral("unknown host");
    case FetchFailure::TimedOut: return QStringLiteral("timed out");
    case FetchFailure::Closed: return QStringLiteral("connection closed by the server");
    case FetchFailure::Tls: return QStringLiteral("TLS error");
    case FetchFailure::Redirects: return QStringLiteral("too many or unsafe redirects");
    case FetchFailure::UnsupportedScheme: return QStringLiteral("unsupported scheme");
    case FetchFailure::InvalidAddress: return QStringLiteral("invalid address");
    case FetchFailure::NotFound: return QStringLiteral("not found");
    case FetchFailure::AccessDenied: return QStringLiteral("access denied");
    default: return fallback;
    }
}

} // namespace

PageFetcher::PageFetcher(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

quint64 PageFetcher::OpenURL(const QUrl& url)
{
    const quint64 ticket = m_nextTicket++;
    if (!url.isValid() || !isSupportedScheme(url)) {
        FetchResult failed;
        failed.failure = url.isValid() ? FetchFailure::UnsupportedScheme : FetchFailure::InvalidAddress;
        failed.error = reasonFor(failed.failure, {});
        // Reported from the event loop, like every other result.
        QTimer::singleShot(0, this, [this, ticket, failed] { emit finished(ticket, failed); });
        return ticket;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, ticket] { onReplyFinished(reply, ticket); });
    return ticket;
}

FetchResult PageFetcher::fetchAndWait(const QUrl& url)
{
    FetchResult result;
    QEventLoop loop;
    const quint64 wanted = OpenURL(url);
    const auto connection = connect(this, &PageFetcher::finished, &loop,
        [&](quint64 ticket, const FetchResult& r) {
            if (ticket == wanted) {
                result = r;
                loop.quit();
            }
        });
    loop.exec();
    disconnect(connection);
    return result;
}

void PageFetcher::onReplyFinished(QNetworkReply* reply, quint64 ticket)
{
    const FetchResult result = resultOf(reply);
    reply->deleteLater();
    emit finished(ticket, result);
}

FetchResult PageFetcher::resultOf(QNetworkReply* reply)
{
    FetchResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    // A server's error page is still a page: only failures below HTTP count.
    const bool httpAnswered = result.httpStatus > 0
        && (error == QNetworkReply::NoError
            || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError));
    if (error == QNetworkReply::NoError || httpAnswered) {
        result.ok = true;
        result.body = reply->readAll();
    } else {
        result.failure = failureFor(error);
        result.error = reasonFor(result.failure, reply->errorString());
    }
    return result;
}

} // namespace orvane
