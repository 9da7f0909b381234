#pragma once
// The index of a WARC file's bytes, plain or gzip members one record each:
// an entry for every record that holds a page or a picture, sorted as a
// CDXJ file is (line by line). A fault stops the indexing where
// it is and is told; the records before it are indexed.

#include "core/CdxjIndex.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct WarcIndex {
    std::vector<CdxjEntry> entries;
    std::size_t records = 0; // every record read, indexed or not
    std::optional<std::string> fault; // why the indexing stopped short, in English
};

// progress: the bytes read so far, now and then.
WarcIndex indexWarc(
    std::string_view file, std::string_view filename, const std::function<void(std::size_t)>& progress = {});

// The index as a CDXJ file's text: a line per entry.
std::string cdxjText(const WarcIndex& index);

} // namespace orvane
