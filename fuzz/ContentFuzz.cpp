// Unpacking bodies on any bytes: never more than the limit comes out, and
// whatever comes out of a gzip body packs and unpacks back to itself. The
// first byte chooses the coding and the limit, the rest is the body.

#define FUZZ_TARGET_NAME "content decoding"
#include "FuzzCheck.h"

#include "core/ContentDecoding.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string gzipOf(const std::string& data)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    CHECK(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::string_view codings[] = {"gzip", "deflate", "identity", "gzip, deflate", "br", "x-gzip"};
    const std::string_view coding = codings[data[0] % 6];
    const std::size_t limit = std::size_t(data[0] >> 3) * 4096;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto decoded = orvane::decodeContent(body, coding, limit);
    if (coding == "br" && !body.empty())
        CHECK(!decoded && decoded.error() == orvane::DecodeFailure::Unsupported);
    if (!decoded)
        return 0;
    CHECK(decoded->size() <= limit);
    if (coding == "identity")
        CHECK(*decoded == body);
    const auto again = orvane::decodeContent(gzipOf(*decoded), "gzip", limit);
    CHECK(again && *again == *decoded);
    return 0;
}
