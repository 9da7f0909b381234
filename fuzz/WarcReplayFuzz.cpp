// WARC files answered from their bytes and index lines, as WarcServer asks
// them. Input: CDXJ index lines up to the first empty line, then the
// archive's bytes. The replay is asked for the addresses its lines name (and
// a few others), at their own time stamps and at others, over the lines as
// given, sorted, and over the index the program itself makes of the bytes:
// every answer is a status with a body no larger than a record may be, a
// redirect is a 3xx with no body, every record read lies inside the
// archive, an address with no capture is a 404, and an entry of our own
// index (with an address, and a line short enough to keep) is always found
// again.

#define FUZZ_TARGET_NAME "WARC replay"
#include "FuzzCheck.h"

#include "core/CdxjIndex.h"
#include "core/PageLimit.h"
#include "core/WarcIndexer.h"
#include "core/WarcReplay.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLargestAnswer = std::size_t(orvane::kMaxPageBytes) + 64 * 1024;
constexpr std::size_t kAsked = 6; // addresses asked of each index

// An archived response's status is its three digits, whatever they are.
void checkAnswer(const orvane::ReplayAnswer& answer)
{
    CHECK(answer.status >= 0 && answer.status <= 999);
    CHECK(answer.body.size() <= kLargestAnswer);
    if (answer.redirect) {
        CHECK(answer.status >= 300 && answer.status < 400);
        CHECK(answer.body.empty() && answer.contentType.empty());
    }
}

// Asks the replay what WarcServer asks it: each address's captures, its
// host's, and its answer at the capture's own time and at others.
void ask(const orvane::WarcReplay& replay, std::string_view archive, const std::vector<std::string>& addresses,
    const std::vector<std::string>& stamps)
{
    for (const std::string& address : addresses) {
        const auto held = replay.captures(address, false);
        for (std::size_t k = 0; k < held.size(); ++k) {
            const orvane::CdxjEntry& entry = held[k];
            CHECK(entry.filename == "fuzz.warc");
            if (k >= kAsked)
                continue; // each read may unpack as much as a page: a few are enough
            if (const auto record = replay.recordAt(entry)) {
                // Read from inside the archive, and no larger than a page may be.
                CHECK(entry.offset <= archive.size() && entry.length <= archive.size() - entry.offset);
                CHECK(record->size() <= kLargestAnswer);
            }
            if (k == 0)
                CHECK(replay.pageOf(entry).size() <= kLargestAnswer);
        }
        (void)replay.captures(address, true);
        for (const std::string& stamp : stamps) {
            const orvane::ReplayAnswer answer = replay.answer(address, stamp);
            checkAnswer(answer);
            if (held.empty())
                CHECK(answer.status == 404);
        }
        if (!held.empty()) {
            const orvane::ReplayAnswer own = replay.answer(address, held.front().timestamp);
            checkAnswer(own);
        }
    }
}

std::string joined(const std::vector<std::string_view>& lines)
{
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find("\n\n");
    const std::string_view given = input.substr(0, split);
    const std::string_view archive = split == std::string_view::npos ? std::string_view() : input.substr(split + 2);

    std::vector<std::string_view> lines;
    std::vector<std::string> addresses {"http://example.co.jp/i/", "http://example.co.jp/"};
    for (std::size_t at = 0; at < given.size();) {
        const std::size_t end = std::min(given.find('\n', at), given.size());
        lines.push_back(given.substr(at, end - at));
        if (addresses.size() < kAsked) {
            if (const auto entry = orvane::cdxjEntryOf(lines.back()))
                addresses.push_back(entry->url);
        }
        at = end + 1;
    }
    const std::vector<std::string> stamps {"2001", "20010605120000", "abcd"};

    // The lines as given (a binary search over lines out of order must
    // still be safe), then sorted as the program keeps them.
    ask(orvane::WarcReplay({{"fuzz.warc", archive, given}}), archive, addresses, stamps);
    std::sort(lines.begin(), lines.end());
    const std::string sorted = joined(lines);
    ask(orvane::WarcReplay({{"fuzz.warc", archive, sorted}}), archive, addresses, stamps);

    // The index the program makes of the bytes: each entry kept is found
    // again by its address, and its record read from where it lies.
    std::vector<orvane::CdxjEntry> entries;
    std::vector<std::string> ours;
    (void)orvane::indexWarc(archive, "fuzz.warc", [&](orvane::CdxjEntry&& entry) {
        std::string line = orvane::cdxjLine(entry);
        if (!entry.url.empty() && line.size() <= orvane::kLongestCdxjLine && entries.size() < 64) {
            ours.push_back(std::move(line));
            entries.push_back(std::move(entry));
        }
    });
    std::sort(ours.begin(), ours.end());
    std::string index;
    for (const std::string& line : ours)
        index += line + '\n';
    const orvane::WarcReplay replay({{"fuzz.warc", archive, index}});
    for (const orvane::CdxjEntry& entry : entries) {
        const auto found = replay.captures(entry.url, false);
        CHECK(std::any_of(found.begin(), found.end(),
            [&](const orvane::CdxjEntry& e) { return e.offset == entry.offset && e.length == entry.length; }));
        CHECK(entry.offset <= archive.size() && entry.length <= archive.size() - entry.offset);
        checkAnswer(replay.answer(entry.url, entry.timestamp));
    }
    return 0;
}
