#pragma once
// Why a page is not on the handset's screen, in the words the error page
// shows the user.

#include "pipeline/FetchResult.h"

#include <QString>

namespace orvane {

// A fetch that brought no page.
QString japaneseReason(const FetchError& error);
// An address without a host part; why: deriveUrlBases's reason.
QString noHostReason(const QString& why);
// The converted page could not be written to the work file.
QString workFileReason(const QString& path, const QString& why);
// A web page that led to a local file.
QString localFromWebReason();
// A page that led to one of the start page's entries ("orvane:sample").
QString ownEntryFromPageReason();

// An archive that refused for now (HTTP 429 or 503), with when to try again
// if it said so.
QString archiveBusyReason(int httpStatus, const QByteArray& retryAfter);
// A page the archive does not hold at the date; caption: the archive's.
QString notArchivedReason(const QString& caption);

} // namespace orvane
