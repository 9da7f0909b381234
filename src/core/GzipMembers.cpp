/*
 * Unpacks the gzip member at the start of a byte range with zlib, in two ways that share one
 * feeding pattern. inflateMember and skimMember both run unpackMember, which reads to the member's
 * end and reports its packed length; past the limit it either fails or, when skimming, keeps only
 * the limit's worth. peekMember instead fills one fixed buffer from small input slices and stops
 * once that buffer is full. Once inflateInit2 succeeds, every return goes through inflateEnd
 * first.
 */
#include "core/GzipMembers.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace orvane {

namespace {

// Unpacks the first member; past `limit` it fails, or (skim) stops keeping.
Expected<GzipMember, GzipFailure> unpackMember(std::string_view packed, std::size_t limit, bool skim)
{
    if (!startsGzip(packed))
        return Unexpected(GzipFailure::NotGzip);
    z_stream stream {};
    // 16 + MAX_WBITS makes zlib expect and check a gzip header and trailer rather than a zlib
    // wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Unexpected(GzipFailure::Broken);
    GzipMember member;
    constexpr std::size_t kStep = 64 * 1024;
    char out[kStep];
    std::size_t fed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            // avail_in is a uInt, so a packed range longer than UINT_MAX is fed in slices of at
            // most that size.
            const std::size_t chunk = std::min<std::size_t>(packed.size() - fed, UINT_MAX);
            if (chunk == 0)
                break; // cut short
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
            stream.avail_in = uInt(chunk);
            fed += chunk;
        }
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = uInt(kStep);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            return Unexpected(GzipFailure::Broken);
        }
        const std::size_t produced = kStep - stream.avail_out;
        // When skimming with limit 100, 80 bytes kept and 64 KiB produced, only 20 bytes are
        // appended; later rounds append 0 but keep inflating, so the member's end is still found.
        if (member.bytes.size() + produced > limit) {
            if (!skim) {
                inflateEnd(&stream);
                return Unexpected(GzipFailure::TooLarge);
            }
            member.bytes.append(out, limit - member.bytes.size());
            continue;
        }
        member.bytes.append(out, produced);
    }
    // inflate stops at this member's trailer, so total_in counts only its bytes even when more
    // members follow in packed; the next member starts that many bytes in.
    member.packedLength = std::size_t(stream.total_in);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return Unexpected(GzipFailure::Broken);
    return member;
}

} // namespace

Expected<std::string, GzipFailure> peekMember(std::string_view packed, std::size_t count)
{
    if (!startsGzip(packed))
        return Unexpected(GzipFailure::NotGzip);
    z_stream stream {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Unexpected(GzipFailure::Broken);
    // Fed a little at a time, so that zlib never looks far past what the
    // first bytes take.
    constexpr std::size_t kFeed = 512;
    std::string out(count, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(count);
    std::size_t fed = 0;
    int status = Z_OK;
    while (stream.avail_out > 0 && status == Z_OK) {
        if (stream.avail_in == 0) {
            // Each slice is at most 512 bytes and never takes fed past kMostPeeked; a slice of 0
            // ends the loop.
            const std::size_t chunk = std::min({kFeed, packed.size() - fed, kMostPeeked - std::min(fed, kMostPeeked)});
            if (chunk == 0)
                break; // cut short, or nothing to show for as much as a start may take
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
            stream.avail_in = uInt(chunk);
            fed += chunk;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            status = Z_OK; // wants more input
    }
    const std::size_t made = count - stream.avail_out;
    inflateEnd(&stream);
    // Short output is accepted only when the member ended: count 16 from a member that unpacks to
    // 10 bytes gives those 10, but stopping at 10 without an end (input or the kMostPeeked
    // allowance used up) is Broken. A count of 0 skips the loop and gives an empty string.
    if ((status != Z_OK && status != Z_STREAM_END) || (made < count && status != Z_STREAM_END))
        return Unexpected(GzipFailure::Broken);
    out.resize(made);
    return out;
}

Expected<GzipMember, GzipFailure> inflateMember(std::string_view packed, std::size_t limit)
{
    return unpackMember(packed, limit, false);
}

Expected<GzipMember, GzipFailure> skimMember(std::string_view packed, std::size_t keep)
{
    return unpackMember(packed, keep, true);
}

} // namespace orvane
