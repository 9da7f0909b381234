#pragma once
// Addresses that earlier versions of this program kept for site folders and
// WARC files: ports of 127.0.0.1 that were served only while that run
// lasted. Such an address is opened as well as it can be, or said to be
// stale; never sent on to a port where nothing answers.

#include <QUrl>

namespace orvane {

// An address on this machine's own loopback (127.0.0.0/8, localhost, ::1).
bool isLoopbackAddress(const QUrl& address);
// Whether something listens at the address's host and port now.
bool answersNow(const QUrl& address);
// A page of a site folder that an earlier version served on a port of
// 127.0.0.1, as its file's address now; empty when no folder opened as a
// site had that port.
QUrl folderPageFor(const QUrl& older);

} // namespace orvane
