#pragma once
// WARC files answered as replay tools answer them, on the files' bytes and
// their sorted CDXJ indexes alone (mapped files, or any bytes): the
// captures of an address looked up in the indexes, the one nearest a time
// stamp, its record read where the index says it lies, a revisit followed
// one step to the capture it repeats, and the archived HTTP response
// undone into the status, type and body it gave. Neither the index nor the
// archive is trusted: an offset or length of any size, a record that
// repeats itself, a line of garbage end in an answer that says so, and no
// answer is larger than a page may be.

#include "core/CdxjIndex.h"
#include "core/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct WarcFileBytes {
    std::string name; // the file, as its entries are told apart (whatever the index says)
    std::string_view bytes; // the archive as stored, plain or gzip members
    std::string_view lines; // its CDXJ index, sorted
};

struct ReplayAnswer {
    int status = 200;
    std::string contentType; // empty for a redirect
    std::string body;
    // A redirect's target: the capture at `timestamp` of `address` made
    // absolute against `base` (the Location of an archived redirect, as
    // written), or of the address asked itself when `address` is empty.
    struct Redirect {
        std::string timestamp;
        std::string address;
        std::string base;
    };
    std::optional<Redirect> redirect;
};

class WarcReplay {
public:
    explicit WarcReplay(std::vector<WarcFileBytes> files);

    // The capture of `address` nearest `wanted` (a time stamp of 4 to 14
    // digits): itself when its time stamp is the one asked, else a redirect
    // to it (302), as the Wayback Machine does; 404 when there is none.
    ReplayAnswer answer(std::string_view address, std::string_view wanted) const;

    // The entries of an address, with and without a closing slash (or,
    // with wholeHost, of every address of its host), file by file in index
    // order; each entry's filename is its file's name.
    std::vector<CdxjEntry> captures(std::string_view address, bool wholeHost) const;

    // An entry's capture as its record holds it: a resource as it is, a
    // revisit as the capture it repeats, a response as the browser got it
    // (an archived redirect stays in the archive); `address` is the one
    // asked, which a relative Location is made absolute against.
    ReplayAnswer capture(const CdxjEntry& entry, std::string_view address) const;

    // A record's text as stored, unpacked, no larger than a page may be;
    // why not, when it cannot be had.
    Expected<std::string, const char*> recordAt(const CdxjEntry& entry) const;
    // The body of the page a capture holds (for its title); empty when it
    // cannot be read.
    std::string pageOf(const CdxjEntry& entry) const;

    const std::vector<WarcFileBytes>& files() const { return m_files; }

private:
    std::vector<WarcFileBytes> m_files;
};

// How far apart in seconds a capture's time stamp is from the one asked:
// what a time stamp leaves out is the start of the year, month or day it
// names; one asked that names no moment (99991231 and the like) is later
// than anything kept, and a capture's that names none is as far as can be.
std::int64_t timestampGap(std::string_view capture, std::string_view wanted);

} // namespace orvane
