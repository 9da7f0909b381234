#include "pipeline/PageFetcher.h"

#include "core/ContentDecoding.h"
#include "pipeline/LocalPageReader.h"
#include "source/LocalSources.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace orvane {

bool isPageAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
        || LocalSources::isSourceAddress(url);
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
        return FetchFailure::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return FetchFailure::InsecureRedirect;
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

QString decodeDetail(DecodeFailure failure, const QByteArray& coding)
{
    switch (failure) {
    case DecodeFailure::Unsupported:
        return QStringLiteral("unknown coding %1").arg(QString::fromLatin1(coding));
    case DecodeFailure::Broken:
        return QStringLiteral("%1 data cut short or corrupt").arg(QString::fromLatin1(coding));
    case DecodeFailure::TooLarge:
        return QStringLiteral("unpacks to over %1 MB").arg(kMaxPageBytes >> 20);
    }
    return {};
}

// The body as the server meant it: its Content-Encoding undone.
FetchResult unpacked(const QByteArray& body, const QByteArray& coding, int httpStatus, const QUrl& address)
{
    // Most pages come as they are: no copies of them on the way.
    const QByteArray named = coding.trimmed();
    if (named.isEmpty() || named.compare("identity", Qt::CaseInsensitive) == 0)
        return FetchedPage {body, httpStatus, address};
    const auto decoded = decodeContent(
        std::string_view(body.constData(), std::size_t(body.size())), coding.toStdString(), kMaxPageBytes);
    if (!decoded)
        return Unexpected(fetchError(FetchFailure::BadEncoding, decodeDetail(decoded.error(), coding)));
    return FetchedPage {QByteArray(decoded->data(), qsizetype(decoded->size())), httpStatus, address};
}

// An address of a source open in this run, answered in-process; its
// redirects stay inside the same source.
FetchResult fromSource(const QUrl& url)
{
    constexpr int kMostRedirects = 20;
    QUrl at = url;
    for (int k = 0; k <= kMostRedirects; ++k) {
        const std::optional<LocalAnswer> answer = LocalSources::respond(at);
        if (!answer)
            return Unexpected(fetchError(FetchFailure::SourceClosed));
        if (answer->location.isEmpty())
            return FetchedPage {answer->body, answer->status, at};
        const QUrl next = at.resolved(QUrl::fromEncoded(answer->location));
        if (!LocalSources::isSourceAddress(next) || next.host() != at.host())
            return Unexpected(fetchError(FetchFailure::RedirectTarget));
        at = next;
    }
    return Unexpected(fetchError(FetchFailure::TooManyRedirects));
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

void PageFetcher::report(quint64 ticket, const FetchResult& result)
{
    // Reported from the event loop, like every other result.
    QTimer::singleShot(0, this, [this, ticket, result] { emit finished(ticket, result); });
}

quint64 PageFetcher::OpenURL(const QUrl& url, const SentForm* form, const RedirectRule& keeps)
{
    const quint64 ticket = m_nextTicket++;
    if (!url.isValid()) {
        report(ticket, Unexpected(fetchError(FetchFailure::InvalidAddress)));
        return ticket;
    }
    if (!isPageAddress(url)) {
        report(ticket, Unexpected(fetchError(FetchFailure::UnsupportedScheme)));
        return ticket;
    }
    if (url.isLocalFile()) {
        FetchResult read = LocalPageReader().readFile(url.toLocalFile());
        if (read)
            read->address = url;
        report(ticket, read);
        return ticket;
    }
    if (LocalSources::isSourceAddress(url)) {
        report(ticket, fromSource(url));
        return ticket;
    }
    if (url.host().isEmpty()) {
        report(ticket, Unexpected(fetchError(FetchFailure::InvalidAddress, QStringLiteral("no host"))));
        return ticket;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        keeps ? QNetworkRequest::UserVerifiedRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // Named here, the codings are ours to undo, within the page limit; the
    // network layer's own unpacking has no such limit.
    request.setRawHeader(
        "Accept-Encoding", QByteArray(kAcceptedEncodings.data(), qsizetype(kAcceptedEncodings.size())));

    auto* transfer = new Transfer;
    transfer->ticket = ticket;
    if (form && form->isPost()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, form->contentType);
        transfer->reply = m_network->post(request, form->body);
    } else {
        transfer->reply = m_network->get(request);
    }
    // Without a bound, the network thread reads as fast as the server sends
    // and queues it all for us; with one, it waits for us to take it.
    transfer->reply->setReadBufferSize(kReadBlockBytes);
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
        if (length.isValid() && length.toLongLong() > kMaxPageBytes) {
            transfer->stoppedFor = FetchFailure::TooLarge;
            transfer->size = length.toLongLong();
            transfer->reply->abort();
        }
    });
    if (keeps) {
        connect(transfer->reply, &QNetworkReply::redirected, this, [transfer, keeps](const QUrl& to) {
            const bool lessSafe = transfer->reply->url().scheme() == QLatin1String("https")
                && to.scheme() != QLatin1String("https");
            if (lessSafe || !keeps(to)) {
                transfer->stoppedFor = lessSafe ? FetchFailure::InsecureRedirect : FetchFailure::LeftArchive;
                transfer->reply->abort();
                return;
            }
            emit transfer->reply->redirectAllowed();
        });
    }
    connect(transfer->reply, &QNetworkReply::readyRead, this, [this, transfer] { receive(transfer); });
    connect(transfer->reply, &QNetworkReply::finished, this, [this, transfer] { finish(transfer); });
    return ticket;
}

void PageFetcher::receive(Transfer* transfer)
{
    if (transfer->stoppedFor)
        return;
    transfer->body += transfer->reply->readAll();
    if (transfer->body.size() > kMaxPageBytes) {
        transfer->stoppedFor = FetchFailure::TooLarge;
        transfer->body.clear();
        if (!transfer->reply->isFinished())
            transfer->reply->abort();
    }
}

FetchResult PageFetcher::fetchAndWait(const QUrl& url, const RedirectRule& keeps)
{
    FetchResult result;
    QEventLoop loop;
    const quint64 wanted = OpenURL(url, nullptr, keeps);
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
    if (transfer.stoppedFor)
        return Unexpected(fetchError(*transfer.stoppedFor, {}, transfer.size));
    // A loop also ends on a redirect, but its reason is the loop.
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        return Unexpected(fetchError(failureFor(error)));
    if (httpStatus >= 300 && httpStatus < 400 && reply->hasRawHeader("Location")) {
        // A redirect left unfollowed leads somewhere no web page may send
        // us (a script, a local file): its own little page is not the page.
        return Unexpected(fetchError(FetchFailure::RedirectTarget));
    }
    // A server's error page is still a page; an error with a good status
    // is one below HTTP (the connection, the body).
    const bool httpAnswered = httpStatus > 0
        && (error == QNetworkReply::NoError
            || (httpStatus >= 400 && error >= QNetworkReply::ContentAccessDenied
                && error <= QNetworkReply::UnknownServerError));
    if (httpAnswered) {
        FetchResult page = unpacked(transfer.body, reply->rawHeader("Content-Encoding"), httpStatus, reply->url());
        if (page)
            page->retryAfter = reply->rawHeader("Retry-After");
        return page;
    }
    FetchFailure failure = failureFor(error);
    // A web address that ends in an unknown kind was redirected there.
    if (failure == FetchFailure::UnsupportedScheme)
        failure = FetchFailure::RedirectTarget;
    return Unexpected(fetchError(failure, failure == FetchFailure::Other ? reply->errorString() : QString()));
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
