#pragma once
// The index of a WARC file's bytes, plain or gzip members one record each:
// an entry for every record that holds a page or a picture, handed on in
// the file's order (sorting them is the index file's job, which may need
// more room than memory has). A fault stops the indexing where it is and is
// told; the records before it are indexed.

#include "core/CdxjIndex.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct WarcIndex {
    std::size_t records = 0; // every record read, indexed or not
    std::size_t entries = 0; // of them, those handed on
    std::optional<std::string> fault; // why the indexing stopped short, in English
};

// entry: each entry, in the file's order; progress: the bytes read so far,
// now and then, and the whole size at the end.
WarcIndex indexWarc(std::string_view file, std::string_view filename, const std::function<void(CdxjEntry&&)>& entry,
    const std::function<void(std::size_t)>& progress = {});

} // namespace orvane
