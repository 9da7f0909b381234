/*
 * Turns a FetchFailure into a FetchError whose reason is a short English text. reasonFor picks the
 * fixed wording for each kind of failure, and fetchError joins it with whatever detail the caller
 * has. QT_TRANSLATE_NOOP only marks each text for translation under the "Finding" context and
 * hands back the same literal, so the stored reason is English.
 */
#include "pipeline/FetchResult.h"

namespace orvane {

namespace {

// The reasons stay in English here (logs, the window's details); the check's
// report says them in the user's language, by these texts.
QString said(const char* english)
{
    // fromLatin1 is enough here because every text passed in is plain ASCII.
    return QString::fromLatin1(english);
}

QString reasonFor(FetchFailure failure)
{
    switch (failure) {
    case FetchFailure::Refused:
        return said(QT_TRANSLATE_NOOP("Finding", "connection refused"));
    case FetchFailure::UnknownHost:
        return said(QT_TRANSLATE_NOOP("Finding", "unknown host"));
    case FetchFailure::TimedOut:
        return said(QT_TRANSLATE_NOOP("Finding", "timed out"));
    case FetchFailure::Closed:
        return said(QT_TRANSLATE_NOOP("Finding", "connection closed by the server"));
    case FetchFailure::Tls:
        return said(QT_TRANSLATE_NOOP("Finding", "TLS error"));
    case FetchFailure::TooManyRedirects:
        return said(QT_TRANSLATE_NOOP("Finding", "too many redirects"));
    case FetchFailure::InsecureRedirect:
        return said(QT_TRANSLATE_NOOP("Finding", "redirected from https to an insecure address"));
    case FetchFailure::UnsupportedScheme:
        return said(QT_TRANSLATE_NOOP("Finding",
            "not an address pages are fetched from; use an http://, https:// or file:// address, or a local path"));
    case FetchFailure::InvalidAddress:
        return said(QT_TRANSLATE_NOOP("Finding", "invalid address"));
    case FetchFailure::NotFound:
        return said(QT_TRANSLATE_NOOP("Finding", "not found"));
    case FetchFailure::AccessDenied:
        return said(QT_TRANSLATE_NOOP("Finding", "access denied"));
    case FetchFailure::TooLarge:
        // The static_assert ties the wording to kMaxPageBytes. 4 << 20 is 4,194,304 bytes, the 4
        // MB the text names, so changing the limit stops the build until the text is changed too.
        static_assert(kMaxPageBytes == 4 << 20, "the text names the limit");
        return said(QT_TRANSLATE_NOOP("Finding", "page too large (over 4 MB)"));
    case FetchFailure::NotRegularFile:
        return said(QT_TRANSLATE_NOOP("Finding", "not a regular file"));
    case FetchFailure::RedirectTarget:
        return said(QT_TRANSLATE_NOOP("Finding", "redirected to an address that is not a web page"));
    case FetchFailure::BadEncoding:
        return said(QT_TRANSLATE_NOOP("Finding", "the page's compression is broken or too large"));
    case FetchFailure::SourceClosed:
        return said(QT_TRANSLATE_NOOP("Finding", "the folder or archive this address belongs to is not open"));
    case FetchFailure::LeftArchive:
        return said(QT_TRANSLATE_NOOP("Finding", "the archive redirected to a server other than itself"));
    case FetchFailure::Other:
        // Other has no fixed wording. It falls through to the empty string, which fetchError reads
        // as "use the detail instead".
        break;
    }
    return {};
}

} // namespace

// For example, fetchError(NotFound, "x.html") gives "not found (x.html)" and fetchError(Other,
// "disk full") gives just "disk full". fetchError(Other) with no detail gives an empty reason.
// size is passed through untouched for TooLarge.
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
