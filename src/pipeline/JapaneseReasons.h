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
// The archive itself could not be reached; server: its address.
QString archiveUnreachableReason(const QString& server, const FetchError& error);
// A kept address of a folder or of archive files that are gone.
QString missingFolderReason(const QString& folder);
QString missingArchiveReason(const QString& file);
// An address of a port of this machine where nothing answers, as earlier
// runs kept for folders and WARC files.
QString staleAddressReason();

} // namespace orvane
