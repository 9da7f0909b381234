#pragma once
// The index of a WARC file's bytes, plain or gzip members one record each:
// an entry for every record that holds a page or a picture, handed on in
// the file's order (sorting them is the index file's job, which may need
// more room than memory has). A fault stops the indexing where it is and is
// told; the records before it are indexed. A file that is no WARC file is
// told so at its first bytes.

#include "core/CdxjIndex.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct WarcIndex {
    std::size_t records = 0; // every record read, indexed or not
    std::size_t entries = 0; // of them, those handed on (and, once written, those kept)
    // Of the entries handed on, those whose line is longer than an index
    // line may be (kLongestCdxjLine): left out where the lines are written.
    std::size_t tooLong = 0;
    std::optional<std::string> fault; // why the indexing stopped short, in English
};

// What a file is, told from its first bytes alone (packed: from the first
// bytes its first gzip member unpacks to), so that a file of any size that
// is no archive is refused without reading it.
enum class ArchiveKind {
    Warc, // "WARC/", plain or packed
    Arc, // "filedesc://": the older Internet Archive form, not read yet
    NotArchive,
};
ArchiveKind archiveKindOf(std::string_view file);

// Why a file cannot be indexed at all, in English, from its first bytes;
// nullopt for a WARC file.
std::optional<std::string> archiveRefusal(std::string_view file);

// entry: each entry, in the file's order; progress: the bytes read so far,
// now and then, and the whole size at the end.
WarcIndex indexWarc(std::string_view file, std::string_view filename, const std::function<void(CdxjEntry&&)>& entry,
    const std::function<void(std::size_t)>& progress = {});

} // namespace orvane
