#pragma once
// Lines of an index, as many as an archive has, written sorted byte by byte
// (as CDXJ files are) into a file, whole or not at all. Memory holds one run
// of lines at most: a longer index is sorted in runs kept on disk beside
// the file, then merged as it is written. A line too long to be an entry
// is left out: an index another tool left may hold one of any size.

#include "core/Expected.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTemporaryFile;

namespace orvane {

class SortedIndexWriter {
public:
    static constexpr std::size_t kRunBytes = 16 * 1024 * 1024;

    explicit SortedIndexWriter(QString path, std::size_t runBytes = kRunBytes);
    ~SortedIndexWriter();
    SortedIndexWriter(const SortedIndexWriter&) = delete;
    SortedIndexWriter& operator=(const SortedIndexWriter&) = delete;

    // A line without its line end. One longer than an index line may be
    // (kLongestCdxjLine) is left out, and counted.
    void add(std::string&& line);
    void add(std::string_view line);
    // The lines left out for their length.
    std::size_t skipped() const { return m_skipped; }
    // Puts the sorted lines in place of the file; why not, when they could
    // not be (the old file then stays as it was).
    Expected<void, QString> finish();

private:
    void spill();
    Expected<void, QString> merge(QTemporaryFile& out);

    QString m_path;
    std::size_t m_runBytes;
    std::vector<std::string> m_lines;
    std::size_t m_bytes = 0;
    std::vector<std::unique_ptr<QTemporaryFile>> m_runs;
    std::size_t m_skipped = 0;
    std::optional<QString> m_failure;
};

} // namespace orvane
