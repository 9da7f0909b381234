#pragma once
// What a fetch of a page brings: its bytes, or why there are none. Shared
// by the network fetch and the reader of local files, which keep the same
// rules.

#include "core/Expected.h"
#include "core/PageLimit.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace orvane {

enum class FetchFailure {
    Refused,
    UnknownHost,
    TimedOut,
    Closed,
    Tls,
    TooManyRedirects,
    InsecureRedirect, // from https to http
    UnsupportedScheme, // an address no fetch serves (javascript:, mailto:, ftp:, ...)
    InvalidAddress,
    NotFound,
    AccessDenied,
    TooLarge, // the body passed kMaxPageBytes
    NotRegularFile, // a local address naming a device, a pipe or a folder
    RedirectTarget, // a redirect to an address that is not a web page
    BadEncoding, // a packed body that is broken, too large unpacked or of an unknown coding
    SourceClosed, // an address of a folder or archive file no longer open
    LeftArchive, // an archive's capture redirected out of that archive
    Other,
};

struct FetchedPage {
    QByteArray body;
    int httpStatus = 0; // 0 for non-HTTP addresses
    // Where the page was found, after any redirects: its links are relative
    // to this. Empty when not known.
    QUrl address;
    // A busy server's Retry-After (seconds or a date), as sent.
    QByteArray retryAfter = {};
};

struct FetchError {
    FetchFailure failure = FetchFailure::Other;
    QString reason; // short, in English
    qint64 size = -1; // the size that made it TooLarge, when known
};

// The page, or why there is none.
using FetchResult = Expected<FetchedPage, FetchError>;

// The failure with its usual reason, and detail after it in brackets
// (for Other, detail is the reason).
FetchError fetchError(FetchFailure failure, const QString& detail = {}, qint64 size = -1);

} // namespace orvane
