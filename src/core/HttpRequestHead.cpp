/*
 * Reads an HTTP/1.x request head from the bytes received so far. readHttpRequestHead finds the
 * blank line, splits the request line and the fields, and records where the body starts. field and
 * bodyLength then answer from those fields and give nullopt for anything duplicated or unclear.
 */
#include "core/HttpRequestHead.h"

#include "core/WarcRecords.h"

#include <charconv>

namespace orvane {

std::optional<std::string> HttpRequestHead::field(std::string_view name) const
{
    std::optional<std::string> found;
    for (const auto& [fieldName, value] : fields) {
        if (!sameFieldName(fieldName, name))
            continue;
        // A second match makes the result nullopt at once, however many more matches follow.
        if (found)
            return std::nullopt;
        found = value;
    }
    return found;
}

std::optional<std::size_t> HttpRequestHead::bodyLength() const
{
    // Any Transfer-Encoding, whatever its value, rules out a known length, even when a
    // Content-Length is also present.
    for (const auto& [fieldName, value] : fields) {
        if (sameFieldName(fieldName, "Transfer-Encoding"))
            return std::nullopt; // a body we cannot bound before it ends
    }
    bool named = false;
    for (const auto& [fieldName, value] : fields)
        named = named || sameFieldName(fieldName, "Content-Length");
    if (!named)
        return 0;
    // A Content-Length sent twice makes field give nullopt, and then this gives nullopt too.
    const std::optional<std::string> text = field("Content-Length");
    if (!text || text->empty())
        return std::nullopt;
    std::size_t length = 0;
    const auto parsed = std::from_chars(text->data(), text->data() + text->size(), length);
    // Only a complete run of decimal digits that fits size_t counts: "+5", "5 5" or a number past
    // the type's range give nullopt.
    if (parsed.ec != std::errc() || parsed.ptr != text->data() + text->size())
        return std::nullopt;
    return length;
}

Expected<HttpRequestHead, RequestFailure> readHttpRequestHead(std::string_view bytes, std::size_t limit)
{
    const std::size_t end = bytes.find("\r\n\r\n");
    // The head must end with "\r\n\r\n" within the limit. With a limit of 8192, 100 bytes with no
    // blank line are Incomplete and 8192 such bytes are TooLarge. A head that ends past the limit
    // is always TooLarge, since the bytes then reach past it.
    if (end == std::string_view::npos || end + 4 > limit)
        return Unexpected(bytes.size() >= limit ? RequestFailure::TooLarge : RequestFailure::Incomplete);
    HttpRequestHead head;
    head.bodyStart = end + 4;
    std::string_view rest = bytes.substr(0, end);
    const std::size_t lineEnd = rest.find("\r\n");
    const std::string_view requestLine = rest.substr(0, lineEnd);
    // A head with only a request line leaves rest empty, so there are no fields.
    rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 2);
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = space1 == std::string_view::npos ? space1 : requestLine.find(' ', space1 + 1);
    // The target runs from the first space to the second. In "GET /a b HTTP/1.1" the text after
    // the second space is not "HTTP/1.", so that request is Malformed.
    if (space2 == std::string_view::npos || requestLine.substr(space2 + 1, 7) != "HTTP/1.")
        return Unexpected(RequestFailure::Malformed);
    head.method = std::string(requestLine.substr(0, space1));
    head.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    if (head.method.empty() || head.target.empty() || head.target.front() != '/')
        return Unexpected(RequestFailure::Malformed);
    while (!rest.empty()) {
        const std::size_t next = rest.find("\r\n");
        const std::string_view line = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return Unexpected(RequestFailure::Malformed);
        // Names are kept as written, so a space before the colon stays in the name; values are
        // trimmed. Lines split on "\r\n" only.
        head.fields.emplace_back(std::string(line.substr(0, colon)), std::string(trimmedField(line.substr(colon + 1))));
    }
    return head;
}

} // namespace orvane
