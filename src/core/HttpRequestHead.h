#pragma once
// The head of an HTTP request as a client sent it to one of our servers on
// 127.0.0.1: read only within a limit, since anyone on the machine may
// connect and send anything.

#include "core/Expected.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

struct HttpRequestHead {
    std::string method;
    std::string target; // as sent: "/path?query"
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t bodyStart = 0; // where the body starts in the bytes read

    // The field of that name, any letter case; nullopt when absent or sent
    // more than once (a request that says two things is not believed).
    std::optional<std::string> field(std::string_view name) const;
    // The body's length: 0 without a Content-Length, nullopt when it is not
    // a plain decimal number that fits, or a transfer coding is named.
    std::optional<std::size_t> bodyLength() const;
};

enum class RequestFailure {
    Incomplete, // the head has not ended yet, within the limit
    TooLarge, // the head is longer than the limit
    Malformed, // not an HTTP/1.x request line, or a line without a colon
};

// The head of `bytes` (what has arrived so far), no longer than `limit`.
Expected<HttpRequestHead, RequestFailure> readHttpRequestHead(std::string_view bytes, std::size_t limit);

} // namespace orvane
