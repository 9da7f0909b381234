// HTTP responses as archives keep them: status, fields, and the body as
// the browser got it.

#include "core/HttpMessage.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvane::test::gzipped;

TEST(HttpMessage, TheBodyAsTheBrowserGotIt)
{
    // The page holds bytes above 0x7F, so any text decoding of the body on the way through would
    // make it compare unequal.
    const std::string page = "<html>\x93\xfa\x96\x7b</html>";
    const struct {
        const char* name;
        std::string message;
    } rows[] = {
        {"plain", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + page},
        {"LF only", "HTTP/1.0 200 OK\nContent-Type: text/html\n\n" + page},
        {"chunked",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n<html>\r\n"
            "b;ext=1\r\n\x93\xfa\x96\x7b</html>\r\n0\r\nX-Trailer: 1\r\n\r\n"},
        {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped(page)},
        {"chunked gzip",
            [&] {
                const std::string packed = gzipped(page);
                char size[16];
                // The chunk size line is the packed length in hex, as chunked framing requires.
                // %zx prints a size_t in lower-case hex.
                std::snprintf(size, sizeof size, "%zx", packed.size());
                // Lower-case field names and the value Chunked check that names and codings match
                // regardless of case.
                return "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\ncontent-encoding: gzip\r\n\r\n"
                    + std::string(size) + "\r\n" + packed + "\r\n0\r\n\r\n";
            }()},
    };
    for (const auto& row : rows) {
        // A 1 MiB limit (1 << 20) keeps every row well under the size bound.
        const auto response = orvane::readHttpResponse(row.message, 1 << 20);
        ASSERT_TRUE(response) << row.name;
        EXPECT_EQ(response->status, 200) << row.name;
        EXPECT_EQ(response->body, page) << row.name;
    }
    // A Content-Length is not what the body is read by; one that fits, or
    // one a proxy doubled, leaves the body as it is.
    for (const char* length : {"2", "18446744073709551615", "2, 2", "99"}) {
        // The body is two bytes whatever the field says: too short, too long, the 64-bit maximum,
        // or a repeated list. So the parser reads to the end of the message and never trims or
        // pads by it.
        const auto response
            = orvane::readHttpResponse("HTTP/1.1 200 OK\r\nContent-Length: " + std::string(length) + "\r\n\r\nab", 100);
        ASSERT_TRUE(response) << length;
        EXPECT_EQ(response->body, "ab") << length;
    }
    // A redirect with no body still parses, and looking up Location by its lower-case name finds
    // it.
    const auto moved = orvane::readHttpResponse("HTTP/1.1 302 Found\r\nLocation: /i/\r\n\r\n", 100);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->field("location"), "/i/");
}

TEST(HttpMessage, FailuresSayWhich)
{
    using orvane::HttpFailure;
    const struct {
        const char* name;
        std::string message;
        HttpFailure failure;
    } rows[] = {
        {"not http", "<html>", HttpFailure::NotHttp},
        {"no status", "HTTP/1.1\r\n\r\n", HttpFailure::NotHttp},
        {"header runs out", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", HttpFailure::BadHeader},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
            HttpFailure::BadChunks},
        {"chunk past the end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nff\r\nab", HttpFailure::BadChunks},
        // 2^64 + 2: read as 2 it would end the body early, read as 0 at once.
        {"chunk size past 64 bits",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000002\r\nab\r\n0\r\n\r\n",
            HttpFailure::BadChunks},
        {"chunk size of 2^64", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n\r\n",
            HttpFailure::BadChunks},
        {"Content-Length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551616\r\n\r\nab",
            HttpFailure::BadLength},
        {"broken gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\nnot gzip", HttpFailure::BadCoding},
        {"too large", "HTTP/1.1 200 OK\r\n\r\n" + std::string(200, 'x'), HttpFailure::TooLarge},
        {"unpacks too large", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped(std::string(5000, 'x')),
            HttpFailure::TooLarge},
    };
    for (const auto& row : rows) {
        // With a limit of 100, both the 200-byte body and the 5000 bytes unpacked from a small
        // gzip member fail as TooLarge. So the bound is applied after decoding as well as before.
        const auto response = orvane::readHttpResponse(row.message, 100);
        ASSERT_FALSE(response) << row.name;
        // error() is read only after ASSERT_FALSE has confirmed the result holds no response.
        EXPECT_EQ(response.error(), row.failure) << row.name;
    }
}

} // namespace
