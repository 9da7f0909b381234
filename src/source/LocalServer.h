#pragma once
// A source that answers its own addresses in-process: a site folder, WARC
// files. Its bytes reach this program alone, never a socket.

#include "source/LocalAnswer.h"

#include <QUrl>

namespace orvane {

class LocalServer {
public:
    virtual ~LocalServer() = default;
    // The answer for one of its addresses (scheme, host and path of
    // LocalSources' form).
    virtual LocalAnswer respond(const QUrl& address) const = 0;
};

} // namespace orvane
