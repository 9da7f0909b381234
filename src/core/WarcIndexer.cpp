/*
 * Indexes a WARC file, first refusing from its opening bytes alone anything that is not WARC. A
 * gzip file is walked member by member, unpacking only each member's head; a plain file is walked
 * record by record. Each record that yields an entry has that entry handed to the callback, along
 * with its offset and length in the file. The first fault ends the walk and is kept as English
 * text beside the counts so far.
 */
#include "core/WarcIndexer.h"

#include "core/GzipMembers.h"
#include "core/WarcRecords.h"

namespace orvane {

namespace {

// Enough of a record for its fields and its HTTP head.
constexpr std::size_t kHeadBytes = 256 * 1024;
constexpr std::size_t kProgressEvery = 4 * 1024 * 1024;

std::string faultText(const WarcFault& fault)
{
    const std::string at = " at byte " + std::to_string(fault.offset);
    switch (fault.kind) {
    case WarcFault::Kind::NotWarc:
        // Offset 0 means the file itself starts with no record; a later offset means one record
        // inside it.
        return (fault.offset == 0 ? "not a WARC file" : "not a WARC record") + at;
    case WarcFault::Kind::BadHeader:
        return "a record's header cannot be read" + at;
    case WarcFault::Kind::NoLength:
        return "a record without a Content-Length" + at;
    case WarcFault::Kind::LengthTooLarge:
        return "a record whose Content-Length does not fit 64 bits" + at;
    case WarcFault::Kind::Truncated:
        return "the last record is cut short" + at;
    }
    return "unreadable" + at;
}

// The bytes a record starts with, after the blank lines a writer may
// leave before it (a few; a file of nothing else is no archive).
std::string_view afterBlankLines(std::string_view start)
{
    constexpr std::size_t kMostBlanks = 64;
    std::size_t at = 0;
    while (at < start.size() && at < kMostBlanks && (start[at] == '\r' || start[at] == '\n'))
        ++at;
    return start.substr(at);
}

} // namespace

ArchiveKind archiveKindOf(std::string_view file)
{
    constexpr std::size_t kTold = 80; // a version line, or an ARC file's "filedesc://"
    std::string unpacked;
    std::string_view start = file.substr(0, kTold);
    if (startsGzip(file)) {
        // A gzip file whose first member cannot be unpacked is treated as no archive.
        auto first = peekMember(file, kTold);
        if (!first)
            return ArchiveKind::NotArchive;
        unpacked = std::move(*first);
        start = unpacked;
    }
    // Blank lines are skipped only after unpacking, so packed and plain files are checked alike.
    start = afterBlankLines(start);
    if (start.substr(0, 5) == "WARC/")
        return ArchiveKind::Warc;
    if (start.substr(0, 11) == "filedesc://")
        return ArchiveKind::Arc;
    return ArchiveKind::NotArchive;
}

std::optional<std::string> archiveRefusal(std::string_view file)
{
    switch (archiveKindOf(file)) {
    case ArchiveKind::Warc:
        return std::nullopt;
    case ArchiveKind::Arc:
        return "an ARC file, which is not read yet: only WARC files are";
    case ArchiveKind::NotArchive:
        break;
    }
    // Worded like faultText's NotWarc case at offset 0.
    return "not a WARC file at byte 0";
}

WarcIndex indexWarc(std::string_view file, std::string_view filename, const std::function<void(CdxjEntry&&)>& entry,
    const std::function<void(std::size_t)>& progress)
{
    WarcIndex index;
    if (auto refused = archiveRefusal(file)) {
        index.fault = std::move(*refused);
        return index;
    }
    std::size_t told = 0;
    // told holds the last position reported. With told at 0, a call at 3 MiB reports nothing; a
    // call at 5 MiB reports and sets told to 5 MiB.
    const auto tell = [&](std::size_t at) {
        if (progress && at - told >= kProgressEvery) {
            told = at;
            progress(at);
        }
    };
    if (startsGzip(file)) {
        // Each member holds one record, so the entry's offset and length are those of the packed
        // member.
        for (std::size_t at = 0; at < file.size();) {
            const auto member = skimMember(file.substr(at), kHeadBytes);
            if (!member) {
                index.fault = (member.error() == GzipFailure::NotGzip ? "not a gzip member"
                                                                      : "a gzip member cut short or corrupt")
                    + std::string(" at byte ") + std::to_string(at);
                break;
            }
            // The record is read from at most kHeadBytes of unpacked bytes, so its block may be
            // cut short.
            auto record = WarcRecords::head(member->bytes);
            if (!record) {
                // The fault's offset within the member is replaced by the member's start in the
                // file.
                index.fault = faultText(WarcFault {record.error().kind, at});
                break;
            }
            ++index.records;
            if (auto found = cdxjEntry(*record, at, member->packedLength, filename)) {
                ++index.entries;
                entry(std::move(*found));
            }
            at += member->packedLength;
            tell(at);
        }
    } else {
        WarcRecords records(file);
        for (;;) {
            auto next = records.next();
            if (!next) {
                index.fault = faultText(next.error());
                break;
            }
            // An empty result means the bytes ended with no fault.
            if (!*next)
                break;
            ++index.records;
            // To the end of its block, as other indexers count it: the blank
            // lines after it part records rather than belong to one.
            const WarcRecord& record = **next;
            // The length runs from the record's first byte to the end of its block. For example,
            // offset 1000 with the block ending at byte 1500 gives 500.
            const auto length = std::size_t(record.block.data() + record.block.size() - file.data()) - record.offset;
            if (auto found = cdxjEntry(record, record.offset, length, filename)) {
                ++index.entries;
                entry(std::move(*found));
            }
            tell(records.position());
        }
    }
    // Sent even after a fault, so the last report is always the whole size.
    if (progress)
        progress(file.size());
    return index;
}

} // namespace orvane
