// Unpacking bodies by their Content-Encoding within a limit: what servers
// send, and what broken or hostile ones do.

#include "core/ContentDecoding.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace {

using orvane::DecodeFailure;

// Checks decodeContent against bodies packed on the spot with zlib. packed deflates a whole string
// in one Z_FINISH call, and windowBits picks the framing: 16 + MAX_WBITS gives gzip, MAX_WBITS a
// zlib wrapper, and -MAX_WBITS raw deflate. Each case passes a body, a Content-Encoding value and
// a limit. It then expects either the original bytes back or one DecodeFailure: Broken, TooLarge
// or Unsupported. The last test finds eight coding names accepted and nine refused as Broken,
// whatever the names are.
std::string packed(const std::string& data, int windowBits)
{
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest output these settings can produce for this input size, plus
    // 32 spare bytes, so the single Z_FINISH call has room to end the stream.
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    // zlib's next_in is not const, but deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // total_out counts the bytes actually written, so this trims the unused part of the bound.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A small page with non-ASCII bytes in it; kGzip is its gzip form, built once before any test
// runs.
const std::string kPage = "<html><body>\x83j\x83\x85\x81[\x83X</body></html>";
const std::string kGzip = packed(kPage, 16 + MAX_WBITS);
// Cap on decoded size passed to every call; the tests probe 4096 and 4097 bytes.
constexpr std::size_t kLimit = 4096;

TEST(ContentDecoding, CodingsServersSendComeBackWhole)
{
    // Names are matched without regard to case and trimmed of spaces, as the X-GZIP and " identity
    // ,gzip " rows show; the "gzip, gzip" row carries kGzip gzipped again, so both layers must
    // come off.
    const struct {
        const char* name;
        std::string body;
        const char* coding;
    } rows[] = {
        {"no coding", kPage, ""},
        {"identity", kPage, "identity"},
        {"gzip", kGzip, "gzip"},
        {"x-gzip in capitals", kGzip, "X-GZIP"},
        {"deflate, zlib-wrapped", packed(kPage, MAX_WBITS), "deflate"},
        {"deflate, raw as some servers send it", packed(kPage, -MAX_WBITS), "deflate"},
        {"gzip twice, listed in order", packed(kGzip, 16 + MAX_WBITS), "gzip, gzip"},
        {"identity then gzip, with spaces", kGzip, " identity ,gzip "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = orvane::decodeContent(row.body, row.coding, kLimit);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, kPage);
    }
    // Two gzip members one after another are one body.
    const auto two = orvane::decodeContent(kGzip + kGzip, "gzip", kLimit);
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, kPage + kPage);
    // Nothing to unpack in an empty body, whatever the header says.
    const auto empty = orvane::decodeContent("", "gzip", kLimit);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(ContentDecoding, BrokenTooLargeAndUnknownAreFailures)
{
    // 4096 * 1000 = 4,096,000 zero bytes, gzipped; only the decoded size can exceed the limit.
    const std::string bomb = packed(std::string(kLimit * 1000, '\0'), 16 + MAX_WBITS);
    // Truncation, input that is not gzip, bytes after the last member, and deflate data of neither
    // framing are Broken; output past kLimit is TooLarge, plain identity bodies included; one
    // unknown name makes the whole list Unsupported even beside gzip.
    const struct {
        const char* name;
        std::string body;
        const char* coding;
        DecodeFailure failure;
    } rows[] = {
        {"cut short", kGzip.substr(0, kGzip.size() / 2), "gzip", DecodeFailure::Broken},
        {"not packed at all", kPage, "gzip", DecodeFailure::Broken},
        {"garbage after the stream", kGzip + "junk", "gzip", DecodeFailure::Broken},
        {"deflate that is neither kind", kPage, "deflate", DecodeFailure::Broken},
        {"unpacks to a thousand times the limit", bomb, "gzip", DecodeFailure::TooLarge},
        {"one byte over the limit", packed(std::string(kLimit + 1, 'a'), 16 + MAX_WBITS), "gzip",
            DecodeFailure::TooLarge},
        {"plain body over the limit", std::string(kLimit + 1, 'a'), "identity", DecodeFailure::TooLarge},
        {"brotli, never asked for", kGzip, "br", DecodeFailure::Unsupported},
        {"an unknown coding among known ones", kGzip, "gzip, compress", DecodeFailure::Unsupported},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = orvane::decodeContent(row.body, row.coding, kLimit);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), row.failure);
    }
    // Exactly the limit is still a page.
    const auto full = orvane::decodeContent(packed(std::string(kLimit, 'a'), 16 + MAX_WBITS), "gzip", kLimit);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), kLimit);
}

TEST(ContentDecoding, ALongListOfCodingsIsABrokenBodyAndCostsNothing)
{
    // Joins copies of one name with ", ", e.g. chain("gzip", 3) is "gzip, gzip, gzip".
    const auto chain = [](const char* coding, int times) {
        std::string list;
        for (int k = 0; k < times; ++k)
            list += std::string(k ? ", " : "") + coding;
        return list;
    };
    // As many as a server may name: undone, identity passed over.
    const auto eight = orvane::decodeContent(kGzip, "identity, " + chain("identity", 6) + ", gzip", kLimit);
    ASSERT_TRUE(eight);
    EXPECT_EQ(*eight, kPage);
    const auto twice = orvane::decodeContent(packed(kGzip, 16 + MAX_WBITS), "gzip, gzip", kLimit);
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, kPage);
    // One more, or the seven thousand a hostile archive held: refused
    // before a single step is taken, whatever the codings are.
    const std::string big(kLimit, 'a');
    const struct {
        const char* name;
        std::string body;
        std::string coding;
    } rows[] = {
        {"nine identities", kPage, chain("identity", 9)},
        {"seven thousand identities", big, chain("identity", 7000)},
        {"seven thousand gzips", kGzip, chain("gzip", 7000)},
        {"nine empty names", kPage, std::string(9, ',')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = orvane::decodeContent(row.body, row.coding, kLimit);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), DecodeFailure::Broken);
    }
}

} // namespace
