#include "core/WarcReplay.h"

#include "core/GzipMembers.h"
#include "core/HttpMessage.h"
#include "core/PageLimit.h"
#include "core/WarcRecords.h"

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// A record is read no further than a page may be, with room for its headers.
constexpr std::size_t kLargestRecord = std::size_t(kMaxPageBytes) + 64 * 1024;

// The records a revisit reads to find the capture it repeats.
constexpr int kMostTried = 16;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A time stamp of 4 to 14 digits as seconds since 1970 (UTC): what it
// leaves out is the start of the year, month or day it names. nullopt when
// it names no moment: a letter, a 13th month, 30 February, a year 0.
std::optional<std::int64_t> momentOf(std::string_view timestamp)
{
    static constexpr std::string_view kStart = "00000101000000";
    std::string whole(timestamp.substr(0, 14));
    whole += kStart.substr(std::min<std::size_t>(14, timestamp.size()));
    for (const char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t k = at; k < at + digits; ++k)
            value = value * 10 + (whole[k] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

ReplayAnswer failed(const char* why)
{
    return {500, "text/html", std::string("<html><body>") + why + "</body></html>", {}};
}

} // namespace

std::int64_t timestampGap(std::string_view capture, std::string_view wanted)
{
    static const std::int64_t kLatest = *momentOf("99991231");
    const auto at = momentOf(capture);
    if (!at)
        return std::numeric_limits<std::int64_t>::max();
    const std::int64_t asked = momentOf(wanted).value_or(kLatest);
    return *at > asked ? *at - asked : asked - *at;
}

WarcReplay::WarcReplay(std::vector<WarcFileBytes> files)
    : m_files(std::move(files))
{
}

std::vector<CdxjEntry> WarcReplay::captures(std::string_view address, bool wholeHost) const
{
    std::string key = surtKey(address);
    if (wholeHost)
        key = key.substr(0, key.find(')') + 1);
    // The address with and without a closing slash is the same page.
    std::vector<std::string> keys {key};
    if (!wholeHost && key.size() > 1)
        keys.push_back(key.back() == '/' ? key.substr(0, key.size() - 1) : key + '/');
    std::vector<CdxjEntry> found;
    for (const WarcFileBytes& file : m_files) {
        for (const std::string& k : keys) {
            for (const std::string_view line : cdxjLinesFor(file.lines, k, wholeHost)) {
                if (auto entry = cdxjEntryOf(line)) {
                    entry->filename = file.name; // which file: ours, whatever the index says
                    found.push_back(std::move(*entry));
                }
            }
        }
    }
    return found;
}

ReplayAnswer WarcReplay::answer(std::string_view address, std::string_view wanted) const
{
    const std::vector<CdxjEntry> held = captures(address, false);
    if (held.empty())
        return {404, "text/html", "<html><body>Not in the archive</body></html>", {}};
    const auto nearest = std::min_element(held.begin(), held.end(), [&](const CdxjEntry& a, const CdxjEntry& b) {
        return timestampGap(a.timestamp, wanted) < timestampGap(b.timestamp, wanted);
    });
    if (nearest->timestamp != wanted) // as the Wayback Machine does: to the capture itself
        return {302, {}, {}, ReplayAnswer::Redirect {nearest->timestamp, {}, {}}};
    return capture(*nearest, address);
}

Expected<std::string, const char*> WarcReplay::recordAt(const CdxjEntry& entry) const
{
    const auto file = std::find_if(
        m_files.begin(), m_files.end(), [&](const WarcFileBytes& f) { return f.name == entry.filename; });
    // Checked so that no offset or length, however large, wraps around.
    if (file == m_files.end() || entry.offset > file->bytes.size() || entry.length > file->bytes.size() - entry.offset)
        return Unexpected("The index does not match its archive.");
    const std::string_view stored = file->bytes.substr(entry.offset, entry.length);
    if (!startsGzip(stored)) {
        if (stored.size() > kLargestRecord)
            return Unexpected("The record is larger than a page may be.");
        return std::string(stored);
    }
    auto member = inflateMember(stored, kLargestRecord);
    if (!member)
        return Unexpected(member.error() == GzipFailure::TooLarge ? "The record is larger than a page may be."
                                                                  : "The record cannot be unpacked.");
    return std::move(member->bytes);
}

std::string WarcReplay::pageOf(const CdxjEntry& entry) const
{
    const auto text = recordAt(entry);
    if (!text)
        return {};
    const auto record = WarcRecords::head(*text);
    if (!record)
        return {};
    const auto response = readHttpResponse(record->block, kLargestRecord);
    return response ? response->body : std::string();
}

ReplayAnswer WarcReplay::capture(const CdxjEntry& entry, std::string_view address) const
{
    const auto unpacked = recordAt(entry);
    if (!unpacked)
        return failed(unpacked.error());
    auto record = WarcRecords::head(*unpacked);
    if (!record)
        return failed("The record cannot be read.");
    const std::string* type = record->field("WARC-Type");
    if (type && sameFieldName(*type, "resource")) {
        const std::string* mime = record->field("Content-Type");
        return {200, mime ? *mime : "application/octet-stream", std::string(record->block), {}};
    }
    if (type && sameFieldName(*type, "revisit")) {
        // The same payload as an earlier capture: served from that one,
        // which must itself be a capture and not another revisit.
        const std::string* refersTo = record->field("WARC-Refers-To-Target-URI");
        const std::string* refersDate = record->field("WARC-Refers-To-Date");
        const std::string original = refersTo ? *refersTo : std::string(address);
        int tried = 0;
        for (const CdxjEntry& earlier : captures(original, false)) {
            if (earlier.mime == "warc/revisit" || (refersDate && earlier.timestamp != warcTimestamp(*refersDate)))
                continue;
            if (earlier.offset == entry.offset && earlier.filename == entry.filename)
                continue;
            // An index may list the address a million times over records
            // that are no capture: a few are read, not all.
            if (++tried > kMostTried)
                break;
            // The index may say otherwise: the record itself is asked.
            const auto text = recordAt(earlier);
            if (!text)
                continue;
            const auto head = WarcRecords::head(*text);
            if (!head)
                continue;
            if (const std::string* kind = head->field("WARC-Type"); kind && sameFieldName(*kind, "revisit"))
                continue;
            return capture(earlier, original);
        }
        return failed("The capture this one repeats is not in the archive.");
    }
    auto response = readHttpResponse(record->block, kLargestRecord);
    if (!response)
        return failed("The archived response cannot be read.");
    if (response->status >= 300 && response->status < 400 && !response->field("Location").empty()) {
        // A redirect stays in the archive: to the address it names, at this date.
        return {response->status, {}, {},
            ReplayAnswer::Redirect {entry.timestamp, response->field("Location"), std::string(address)}};
    }
    const std::string contentType = response->field("Content-Type");
    return {response->status, contentType.empty() ? "text/html" : contentType, std::move(response->body), {}};
}

} // namespace orvane
