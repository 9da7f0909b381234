#pragma once
// Undoes the Content-Encoding of an HTTP body (gzip, deflate) within a size
// limit. A server may send a small body that unpacks to gigabytes, or a
// stream that is cut off or corrupt: both end here as a failure, never as
// a page made of the packed bytes.

#include "core/Expected.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

enum class DecodeFailure {
    Unsupported, // a coding we do not undo (br, compress, ...)
    Broken, // not a valid stream of its coding, or cut short
    TooLarge, // unpacks to more than the limit
};

// The codings asked for in our requests' Accept-Encoding.
inline constexpr std::string_view kAcceptedEncodings = "gzip, deflate";

// The most codings a Content-Encoding may name: a server applies one, now
// and then two; a longer list is a broken body.
inline constexpr std::size_t kMostCodings = 8;

// The body with the codings of the Content-Encoding header value undone
// (last applied, first undone). Empty or "identity" leaves it as it is.
Expected<std::string, DecodeFailure> decodeContent(
    std::string_view body, std::string_view contentEncoding, std::size_t limit);

} // namespace orvane
