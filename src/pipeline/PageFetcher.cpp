#include "pipeline/PageFetcher.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace orvane {

bool isPageAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

namespace {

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
    case FetchFailure::Refused:
        return QStringLiteral("connection refused");
    case FetchFailure::UnknownHost:
        return QStringLiteral("unknown host");
    case FetchFailure::TimedOut:
        return QStringLiteral("timed out");
    case FetchFailure::Closed:
        return QStringLiteral("connection closed by the server");
    case FetchFailure::Tls:
        return QStringLiteral("TLS error");
    case FetchFailure::Redirects:
        return QStringLiteral("too many or unsafe redirects");
    case FetchFailure::UnsupportedScheme:
        return QStringLiteral("unsupported scheme");
    case FetchFailure::InvalidAddress:
        return QStringLiteral("invalid address");
    case FetchFailure::NotFound:
        return QStringLiteral("not found");
    case FetchFailure::AccessDenied:
        return QStringLiteral("access denied");
    case FetchFailure::TooLarge:
        return QStringLiteral("page too large");
    case FetchFailure::NotRegularFile:
        return QStringLiteral("not a regular file");
    case FetchFailure::RedirectTarget:
        return QStringLiteral("redirected to an address that is not a web page");
    default:
        return fallback;
    }
}

} // namespace

// One fetch under way: the reply, the bytes so far, the whole-page clock.
struct PageFetcher::Transfer {
    QNetworkReply* reply = nullptr;
    quint64 ticket = 0;
    QByteArray body;
    QTimer* deadline = nullptr; // goes with the reply
    std::optional<FetchFailure> stoppedFor; // why we aborted it, if we did
    qint64 size = -1;
};

PageFetcher::PageFetcher(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

void PageFetcher::refuse(quint64 ticket, FetchFailure failure, qint64 size)
{
    const FetchResult failed = Unexpected(FetchError {failure, reasonFor(failure, {}), size});
    // Reported from the event loop, like every other result.
    QTimer::singleShot(0, this, [this, ticket, failed] { emit finished(ticket, failed); });
}

quint64 PageFetcher::OpenURL(const QUrl& url)
{
    const quint64 ticket = m_nextTicket++;
    if (!url.isValid() || !isPageAddress(url)) {
        refuse(ticket, url.isValid() ? FetchFailure::UnsupportedScheme : FetchFailure::InvalidAddress);
        return ticket;
    }
    if (url.isLocalFile()) {
        // A device or a pipe would hold the window until its other end
        // closed; only a plain file, of a page's size, is read.
        const QFileInfo file(url.toLocalFile());
        if (!file.exists()) {
            refuse(ticket, FetchFailure::NotFound);
            return ticket;
        }
        if (!file.isFile()) {
            refuse(ticket, FetchFailure::NotRegularFile);
            return ticket;
        }
        if (file.size() > kMaxBodyBytes) {
            refuse(ticket, FetchFailure::TooLarge, file.size());
            return ticket;
        }
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);

    auto* transfer = new Transfer;
    transfer->ticket = ticket;
    transfer->reply = m_network->get(request);
    // The transfer time-out restarts with every byte; a server dripping
    // bytes would never end. The whole page has its own clock.
    transfer->deadline = new QTimer(transfer->reply);
    transfer->deadline->setSingleShot(true);
    connect(transfer->deadline, &QTimer::timeout, transfer->reply, [transfer] {
        transfer->stoppedFor = FetchFailure::TimedOut;
        transfer->reply->abort();
    });
    transfer->deadline->start(m_deadlineMs);
    connect(transfer->reply, &QNetworkReply::metaDataChanged, this, [transfer] {
        const QVariant length = transfer->reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBodyBytes) {
            transfer->stoppedFor = FetchFailure::TooLarge;
            transfer->size = length.toLongLong();
            transfer->reply->abort();
        }
    });
    connect(transfer->reply, &QNetworkReply::readyRead, this, [this, transfer] { receive(transfer); });
    connect(transfer->reply, &QNetworkReply::finished, this, [this, transfer] { finish(transfer); });
    return ticket;
}

void PageFetcher::receive(Transfer* transfer)
{
    // Taken as it comes, so that the size is checked while receiving and
    // the reply's own buffer never grows past the limit.
    if (transfer->stoppedFor)
        return;
    transfer->body += transfer->reply->readAll();
    if (transfer->body.size() > kMaxBodyBytes) {
        transfer->stoppedFor = FetchFailure::TooLarge;
        transfer->body.clear();
        if (!transfer->reply->isFinished())
            transfer->reply->abort();
    }
}

FetchResult PageFetcher::fetchAndWait(const QUrl& url)
{
    FetchResult result;
    QEventLoop loop;
    const quint64 wanted = OpenURL(url);
    const auto connection = connect(this, &PageFetcher::finished, &loop, [&](quint64 ticket, const FetchResult& r) {
        if (ticket == wanted) {
            result = r;
            loop.quit();
        }
    });
    loop.exec();
    disconnect(connection);
    return result;
}

FetchResult PageFetcher::resultOf(const Transfer& transfer)
{
    const QNetworkReply* reply = transfer.reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int httpStatus = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    // A server's error page is still a page: only failures below HTTP count.
    const bool httpAnswered = httpStatus > 0
        && (error == QNetworkReply::NoError
            || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError));
    if (transfer.stoppedFor)
        return Unexpected(FetchError {*transfer.stoppedFor, reasonFor(*transfer.stoppedFor, {}), transfer.size});
    if (httpStatus >= 300 && httpStatus < 400 && reply->hasRawHeader("Location")) {
        // A redirect left unfollowed leads somewhere no web page may send
        // us (a script, a local file): its own little page is not the page.
        return Unexpected(FetchError {FetchFailure::RedirectTarget, reasonFor(FetchFailure::RedirectTarget, {})});
    }
    if (error == QNetworkReply::NoError || httpAnswered)
        return FetchedPage {transfer.body, httpStatus};
    FetchFailure failure = failureFor(error);
    // A web address that ends in an unknown kind was redirected there.
    if (failure == FetchFailure::UnsupportedScheme && !reply->request().url().isLocalFile())
        failure = FetchFailure::RedirectTarget;
    return Unexpected(FetchError {failure, reasonFor(failure, reply->errorString())});
}

void PageFetcher::finish(Transfer* transfer)
{
    QNetworkReply* reply = transfer->reply;
    transfer->deadline->stop();
    receive(transfer);
    const FetchResult result = resultOf(*transfer);
    const quint64 ticket = transfer->ticket;
    reply->deleteLater();
    delete transfer;
    emit finished(ticket, result);
}

} // namespace orvane
