#pragma once
// An HTTP response as an archive keeps it (a WARC response record's
// block): its status, its header fields, and its body with the transfer
// coding (chunked) and content coding (gzip, deflate) undone within a
// limit, as the page reached the browser that saw it.

#include "core/ContentDecoding.h"
#include "core/Expected.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

struct HttpResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;

    // The first field of that name, any letter case; empty when absent.
    std::string field(std::string_view name) const;
};

enum class HttpFailure {
    NotHttp, // no "HTTP/" status line
    BadHeader, // the header does not end, or a line has no colon
    BadLength, // a Content-Length of digits that do not fit 64 bits
    BadChunks, // a chunked body that does not parse
    BadCoding, // a content coding that cannot be undone
    TooLarge, // the body is, or unpacks to, more than the limit
};

// The status and header fields alone (the body left empty), and where the
// body starts.
Expected<std::pair<HttpResponse, std::size_t>, HttpFailure> readHttpHead(std::string_view message);

Expected<HttpResponse, HttpFailure> readHttpResponse(std::string_view message, std::size_t limit);

} // namespace orvane
