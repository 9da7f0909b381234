#pragma once
// Lines of a CDXJ index, the form replay tools share for what a WARC file
// holds: a sort key made from the address (SURT: the host's labels
// reversed), the capture's time stamp, then a JSON block with the address,
// media type, HTTP status, payload digest, and where the record lies.

#include "core/WarcRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The longest line an index may hold. An entry's line is some hundred bytes
// (its address is most of it); a longer one is no entry of ours, whoever
// wrote it, and is left out wherever lines are read or written, so that a
// line of a gigabyte costs nothing.
inline constexpr std::size_t kLongestCdxjLine = 64 * 1024;

// Where an entry whose offset or length is not a number lies: past the end
// of any file, so that reading it says the index does not match.
inline constexpr std::size_t kNowhere = std::size_t(-1);

struct CdxjEntry {
    std::string key; // SURT
    std::string timestamp; // 14 digits
    std::string url;
    std::string mime;
    std::string status; // empty for a resource record
    std::string digest;
    std::size_t length = 0; // of the record as stored (its gzip member, if packed)
    std::size_t offset = 0;
    std::string filename;
};

// The sort key of an address: scheme dropped, letters lowered, a leading
// "www." (or "www2." ...) dropped, the host's labels reversed and joined by
// commas, a port other than the scheme's own kept, ")" then the path and the
// query with its parameters sorted; a blank or control byte as %XX, so that
// the key is one word of its line. Not an http(s) address: itself.
std::string surtKey(std::string_view url);

// "2001-06-05T12:34:56Z" (or with fractions) as "20010605123456"; empty
// when the date cannot be read.
std::string warcTimestamp(std::string_view isoDate);

// The index entry of a record, as the replay tools index them: responses,
// revisits, resources and metadata, but not requests, the warcinfo, nor
// records of bare WARC fields; nullopt for those.
// offset and length: where the record lies in the file as stored.
std::optional<CdxjEntry> cdxjEntry(
    const WarcRecord& record, std::size_t offset, std::size_t length, std::string_view filename);

// The entry as one line, without its line end.
std::string cdxjLine(const CdxjEntry& entry);

// The lines of a sorted CDXJ text whose key is `key` (or, with
// `prefixOnly`, starts with it), found by binary search: the text may be a
// mapped file of any size.
std::vector<std::string_view> cdxjLinesFor(std::string_view text, std::string_view key, bool prefixOnly = false);

// Whether a CDXJ text can be searched as it is: in order, as a binary
// search needs, and no line longer than kLongestCdxjLine. Every line of a
// small text is read, some dozens spread over a large one (an index another
// tool left unsorted is out of order nearly everywhere, and a line long
// enough to cost anything is long enough to be met).
bool cdxjReadyForSearch(std::string_view text);

// An entry read back from its line; nullopt for a line that is not one, or
// is longer than kLongestCdxjLine. An offset or length that is not a
// decimal number that fits is kNowhere.
std::optional<CdxjEntry> cdxjEntryOf(std::string_view line);

} // namespace orvane
