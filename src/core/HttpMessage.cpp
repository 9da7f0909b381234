/*
 * Parses an archived HTTP response in two stages. readHttpHead splits off the status line and the
 * header fields and says where the body begins. readHttpResponse builds on it: it refuses an
 * overlong Content-Length, joins a chunked body with unchunked, then hands the result to
 * decodeContent for the content coding. One limit is applied at each stage, so neither the joined
 * body nor the decoded body may exceed it. Field names are compared and values trimmed with
 * sameFieldName and trimmedField from WarcRecords.h.
 */
#include "core/HttpMessage.h"

#include "core/WarcRecords.h"

#include <charconv>
#include <cstdint>

namespace orvane {

namespace {

// True when one of the comma-separated items, each trimmed, matches the token as field names
// match: "gzip, Chunked" holds "chunked". An empty list, as field() gives for an absent header, is
// a single empty item.
bool hasToken(std::string_view list, std::string_view token)
{
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = list.find(',', at);
        const std::string_view item
            = trimmedField(list.substr(at, comma == std::string_view::npos ? list.npos : comma - at));
        if (sameFieldName(item, token))
            return true;
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return false;
}

// Each round reads a hex size line with any ";" extension dropped, then that many bytes, then
// skips a CRLF or LF after them. For "5\nhello\n0\n" the first round appends "hello" and the
// second reads size 0 and returns it. A missing size line, or a chunk running past the body, is
// BadChunks.
Expected<std::string, HttpFailure> unchunked(std::string_view body, std::size_t limit)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = body.find('\n', at);
        if (end == std::string_view::npos)
            return Unexpected(HttpFailure::BadChunks);
        std::string_view sizeText = trimmedField(body.substr(at, end - at));
        sizeText = sizeText.substr(0, sizeText.find(';')); // chunk extensions
        std::size_t size = 0;
        const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        // A size past 64 bits is no size, not the last chunk's 0.
        if (sizeText.empty() || parsed.ptr != sizeText.data() + sizeText.size() || parsed.ec != std::errc())
            return Unexpected(HttpFailure::BadChunks);
        at = end + 1;
        if (size == 0)
            return out; // trailers, if any, are not the body
        // The size is compared with what is left rather than added to at, so even a huge size
        // cannot wrap around.
        if (size > body.size() - at)
            return Unexpected(HttpFailure::BadChunks);
        // The limit is checked chunk by chunk, before anything is appended.
        if (out.size() + size > limit)
            return Unexpected(HttpFailure::TooLarge);
        out.append(body.substr(at, size));
        at += size;
        // Data with no line break after it is not refused: the next size line is read from where
        // the chunk ended.
        if (body.compare(at, 2, "\r\n") == 0)
            at += 2;
        else if (at < body.size() && body[at] == '\n')
            at += 1;
    }
}

// A Content-Length of digits fits 64 bits; other spellings ("12, 12" as
// some proxies double it) are left to the body as it is.
bool lengthFits(std::string_view value)
{
    value = trimmedField(value);
    std::uint64_t length = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), length);
    // Only a run of digits too long for 64 bits is refused. An empty value, "abc" or "12, 12"
    // parse as invalid or as a shorter number, and they pass.
    return parsed.ec != std::errc::result_out_of_range;
}

} // namespace

// The fields are scanned in order, so the first of several fields with one name wins.
std::string HttpResponse::field(std::string_view name) const
{
    for (const auto& [fieldName, value] : fields) {
        if (sameFieldName(fieldName, name))
            return value;
    }
    return {};
}

Expected<std::pair<HttpResponse, std::size_t>, HttpFailure> readHttpHead(std::string_view message)
{
    if (message.substr(0, 5) != "HTTP/")
        return Unexpected(HttpFailure::NotHttp);
    std::size_t end = message.find('\n');
    if (end == std::string_view::npos)
        return Unexpected(HttpFailure::BadHeader);
    HttpResponse response;
    // The status line runs up to the first '\n'. The code is the three characters after its first
    // space, so "HTTP/1.0 200 OK" gives 200.
    const std::string_view statusLine = trimmedField(message.substr(0, end));
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return Unexpected(HttpFailure::NotHttp);
    const std::string_view code = statusLine.substr(space + 1, 3);
    if (std::from_chars(code.data(), code.data() + code.size(), response.status).ptr != code.data() + code.size())
        return Unexpected(HttpFailure::NotHttp);

    std::size_t at = end + 1;
    for (;;) {
        end = message.find('\n', at);
        if (end == std::string_view::npos)
            return Unexpected(HttpFailure::BadHeader);
        const std::string_view line = message.substr(at, end - at);
        at = end + 1;
        // An empty line, bare or "\r", ends the header, and at then points just past it, where the
        // body starts. A message that ends before such a line is BadHeader, not a message with an
        // empty body.
        if (line.empty() || line == "\r")
            break;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return Unexpected(HttpFailure::BadHeader);
        // Only the first colon splits the line, so a value may itself hold ':'.
        response.fields.emplace_back(
            std::string(trimmedField(line.substr(0, colon))), std::string(trimmedField(line.substr(colon + 1))));
    }
    return std::pair {std::move(response), at};
}

Expected<HttpResponse, HttpFailure> readHttpResponse(std::string_view message, std::size_t limit)
{
    auto head = readHttpHead(message);
    if (!head)
        return Unexpected(head.error());
    HttpResponse response = std::move(head->first);
    // The body is the rest of the message, as the archive kept it; its
    // length is not read from the header, but a length that cannot be one
    // says the message is not what it claims.
    for (const auto& [name, value] : response.fields) {
        // One Content-Length that cannot fit refuses the message, even when another field of that
        // name is fine.
        if (sameFieldName(name, "Content-Length") && !lengthFits(value))
            return Unexpected(HttpFailure::BadLength);
    }
    std::string_view body = message.substr(head->second);
    std::string plain;
    // Only the chunked coding is undone here. body then views the joined text, which plain keeps
    // alive until decoding is done.
    if (hasToken(response.field("Transfer-Encoding"), "chunked")) {
        auto joined = unchunked(body, limit);
        if (!joined)
            return Unexpected(joined.error());
        plain = std::move(*joined);
        body = plain;
    }
    // A plain body is held to the limit before decoding; a chunked one was already held inside
    // unchunked.
    if (body.size() > limit)
        return Unexpected(HttpFailure::TooLarge);
    auto decoded = decodeContent(body, response.field("Content-Encoding"), limit);
    if (!decoded)
        return Unexpected(decoded.error() == DecodeFailure::TooLarge ? HttpFailure::TooLarge : HttpFailure::BadCoding);
    response.body = std::move(*decoded);
    return response;
}

} // namespace orvane
