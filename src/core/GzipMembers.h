#pragma once
// A .warc.gz file is gzip members one after another, a record in each, so
// that a record can be read from its offset alone. This unpacks the member
// that starts at the beginning of the bytes given, within a size limit, and
// tells how many packed bytes it took.

#include "core/Expected.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

struct GzipMember {
    std::size_t packedLength = 0; // bytes of the member itself
    std::string bytes; // what it unpacks to
};

enum class GzipFailure {
    NotGzip, // no gzip header at the start
    Broken, // corrupt, or cut short before its end
    TooLarge, // unpacks to more than the limit
};

Expected<GzipMember, GzipFailure> inflateMember(std::string_view packed, std::size_t limit);

// The same, keeping only the first `keep` bytes of what the member unpacks
// to: the whole member is still read to find its end, in bounded memory.
Expected<GzipMember, GzipFailure> skimMember(std::string_view packed, std::size_t keep);

// The first `count` bytes the member unpacks to (fewer when it is
// shorter), reading no more of it than they take: what a file is can be
// told from its start, whatever its size. A member that gives nothing for
// its first kMostPeeked packed bytes is Broken.
inline constexpr std::size_t kMostPeeked = 1024 * 1024;
Expected<std::string, GzipFailure> peekMember(std::string_view packed, std::size_t count);

// Whether the bytes start as a gzip member does.
inline bool startsGzip(std::string_view bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f
        && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

} // namespace orvane
