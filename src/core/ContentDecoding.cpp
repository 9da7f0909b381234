#include "core/ContentDecoding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace orvane {

namespace {

enum class Coding { Identity, Gzip, Deflate, Unknown };

Coding codingNamed(std::string_view name)
{
    std::string lower;
    for (const char c : name)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty() || lower == "identity")
        return Coding::Identity;
    if (lower == "gzip" || lower == "x-gzip")
        return Coding::Gzip;
    if (lower == "deflate")
        return Coding::Deflate;
    return Coding::Unknown;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One stream of windowBits as zlib takes them (16 + 15 gzip, 15
// zlib-wrapped, -15 raw) appended to out; what follows it stays in in.
Expected<void, DecodeFailure> inflateOne(std::string_view& in, int windowBits, std::size_t limit, std::string& out)
{
    z_stream stream {};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return Unexpected(DecodeFailure::Broken);
    char block[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = uInt(in.size()); // bodies are far below 4 GB: the fetch limits them
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const std::size_t made = sizeof block - stream.avail_out;
        if (out.size() + made > limit) {
            inflateEnd(&stream);
            return Unexpected(DecodeFailure::TooLarge);
        }
        out.append(block, made);
        // No progress with no input left: the stream was cut short.
        if (status == Z_OK && made == 0 && stream.avail_in == 0)
            status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return Unexpected(DecodeFailure::Broken);
    in.remove_prefix(in.size() - stream.avail_in);
    return {};
}

Expected<std::string, DecodeFailure> inflateWith(std::string_view in, int windowBits, std::size_t limit)
{
    std::string out;
    do {
        if (auto one = inflateOne(in, windowBits, limit, out); !one)
            return Unexpected(one.error());
        // A gzip body may hold several members one after another.
    } while (windowBits > MAX_WBITS && !in.empty());
    if (!in.empty())
        return Unexpected(DecodeFailure::Broken);
    return out;
}

Expected<std::string, DecodeFailure> undo(Coding coding, std::string_view in, std::size_t limit)
{
    switch (coding) {
    case Coding::Identity:
        if (in.size() > limit)
            return Unexpected(DecodeFailure::TooLarge);
        return std::string(in);
    case Coding::Gzip:
        return inflateWith(in, 16 + MAX_WBITS, limit);
    case Coding::Deflate: {
        // "deflate" should be zlib-wrapped; some servers send it raw.
        auto wrapped = inflateWith(in, MAX_WBITS, limit);
        if (wrapped || wrapped.error() != DecodeFailure::Broken)
            return wrapped;
        return inflateWith(in, -MAX_WBITS, limit);
    }
    case Coding::Unknown:
        break;
    }
    return Unexpected(DecodeFailure::Unsupported);
}

} // namespace

Expected<std::string, DecodeFailure> decodeContent(
    std::string_view body, std::string_view contentEncoding, std::size_t limit)
{
    // An empty body (a 204, an error without a page) has nothing to unpack,
    // whatever the header says.
    if (body.empty())
        return std::string();
    // The codings that change the bytes, in the order applied; "identity"
    // changes nothing and is passed over. More names than kMostCodings is
    // no body a server made: read no further.
    std::vector<Coding> codings;
    std::size_t named = 0;
    while (!contentEncoding.empty()) {
        if (++named > kMostCodings)
            return Unexpected(DecodeFailure::Broken);
        const std::size_t comma = contentEncoding.find(',');
        const Coding coding = codingNamed(trimmed(contentEncoding.substr(0, comma)));
        if (coding == Coding::Unknown)
            return Unexpected(DecodeFailure::Unsupported);
        if (coding != Coding::Identity)
            codings.push_back(coding);
        contentEncoding = comma == std::string_view::npos ? std::string_view() : contentEncoding.substr(comma + 1);
    }
    if (codings.empty()) {
        if (body.size() > limit)
            return Unexpected(DecodeFailure::TooLarge);
        return std::string(body);
    }
    std::string data;
    std::string_view in = body;
    for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
        auto undone = undo(*coding, in, limit);
        if (!undone)
            return undone;
        data = std::move(*undone);
        in = data;
    }
    if (data.size() > limit)
        return Unexpected(DecodeFailure::TooLarge);
    return data;
}

} // namespace orvane
