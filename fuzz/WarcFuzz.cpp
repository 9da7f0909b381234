// WARC records, the HTTP responses in them and gzip members on any bytes.
// Records lie one after another inside the bytes, each block inside its
// record, and a fault is never before a record already read; a response's
// body never passes its limit; a gzip member never unpacks past its limit,
// and the packed bytes it says it took unpack alone to the same.

#define FUZZ_TARGET_NAME "WARC"
#include "FuzzCheck.h"

#include "core/GzipMembers.h"
#include "core/HttpMessage.h"
#include "core/WarcRecords.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orvane::WarcRecords records(bytes);
    std::size_t end = 0;
    for (int n = 0; n < 10000; ++n) {
        const auto next = records.next();
        if (!next) {
            CHECK(next.error().offset >= end && next.error().offset <= size);
            break;
        }
        if (!*next)
            break;
        const orvane::WarcRecord& record = **next;
        CHECK(record.offset >= end);
        CHECK(record.length > 0 && record.offset + record.length <= size);
        CHECK(record.block.data() >= bytes.data() + record.offset);
        CHECK(record.block.data() + record.block.size() <= bytes.data() + record.offset + record.length);
        CHECK(record.version.rfind("WARC/", 0) == 0);
        // Its block as an HTTP response: never a body past the limit.
        if (const auto response = orvane::readHttpResponse(record.block, 1 << 16))
            CHECK(response->body.size() <= (1 << 16));
        end = record.offset + record.length;
    }

    constexpr std::size_t kLimit = 1 << 16;
    if (const auto member = orvane::inflateMember(bytes, kLimit)) {
        CHECK(member->bytes.size() <= kLimit);
        CHECK(member->packedLength <= size);
        const auto again = orvane::inflateMember(bytes.substr(0, member->packedLength), kLimit);
        CHECK(again && again->bytes == member->bytes);
    }
    return 0;
}
