#include "pipeline/FetchResult.h"

namespace orvane {

namespace {

QString reasonFor(FetchFailure failure)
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
    case FetchFailure::TooManyRedirects:
        return QStringLiteral("too many redirects");
    case FetchFailure::InsecureRedirect:
        return QStringLiteral("redirected from https to an insecure address");
    case FetchFailure::UnsupportedScheme:
        return QStringLiteral("not an address pages are fetched from; "
                              "use an http://, https:// or file:// address, or a local path");
    case FetchFailure::InvalidAddress:
        return QStringLiteral("invalid address");
    case FetchFailure::NotFound:
        return QStringLiteral("not found");
    case FetchFailure::AccessDenied:
        return QStringLiteral("access denied");
    case FetchFailure::TooLarge:
        return QStringLiteral("page too large (over %1 MB)").arg(kMaxPageBytes >> 20);
    case FetchFailure::NotRegularFile:
        return QStringLiteral("not a regular file");
    case FetchFailure::RedirectTarget:
        return QStringLiteral("redirected to an address that is not a web page");
    case FetchFailure::BadEncoding:
        return QStringLiteral("the page's compression is broken or too large");
    case FetchFailure::Other:
        break;
    }
    return {};
}

} // namespace

FetchError fetchError(FetchFailure failure, const QString& detail, qint64 size)
{
    QString reason = reasonFor(failure);
    if (reason.isEmpty())
        reason = detail;
    else if (!detail.isEmpty())
        reason += QStringLiteral(" (%1)").arg(detail);
    return FetchError {failure, reason, size};
}

} // namespace orvane
