// A small archive written by hand, plain and as gzip members: its index
// entries, where each record lies, and a last record cut short.

#include "core/WarcIndexer.h"
#include "core/GzipMembers.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

using orvane::test::gzipped;

std::string record(const std::string& type, const std::string& uri, const std::string& date, const std::string& block)
{
    return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri + "\r\nWARC-Date: " + date
        + "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

std::vector<std::string> records()
{
    return {
        "WARC/1.1\r\nWARC-Type: warcinfo\r\nContent-Length: 4\r\n\r\ninfo\r\n\r\n",
        record("response", "http://example.co.jp/i/b.html", "2001-06-05T12:00:00Z",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>b</html>"),
        record("request", "http://example.co.jp/i/b.html", "2001-06-05T12:00:00Z", "GET /i/b.html HTTP/1.1\r\n\r\n"),
        record("response", "http://example.co.jp/i/a.gif", "2001-06-05T12:00:01Z",
            "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\n\r\nGIF89a"),
        record("response", "http://example.co.jp/i/b.html", "2000-01-01T00:00:00Z",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>old</html>"),
    };
}

// The entries as an index file holds them: sorted line by line.
std::vector<orvane::CdxjEntry> sortedEntries(std::string_view file, std::string_view name, orvane::WarcIndex* index,
    const std::function<void(std::size_t)>& progress = {})
{
    std::vector<orvane::CdxjEntry> entries;
    *index = orvane::indexWarc(
        file, name, [&](orvane::CdxjEntry&& e) { entries.push_back(std::move(e)); }, progress);
    std::sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return orvane::cdxjLine(a) < orvane::cdxjLine(b); });
    return entries;
}

TEST(WarcIndexer, PlainAndPackedArchivesGiveTheSameEntriesWhereTheyLie)
{
    std::string plain, packed;
    std::vector<std::size_t> plainAt, packedAt;
    for (const std::string& r : records()) {
        plainAt.push_back(plain.size());
        packedAt.push_back(packed.size());
        plain += r;
        packed += gzipped(r);
    }
    for (const bool gz : {false, true}) {
        const std::string& file = gz ? packed : plain;
        const std::vector<std::size_t>& at = gz ? packedAt : plainAt;
        std::size_t lastProgress = 0;
        orvane::WarcIndex index;
        const auto entries
            = sortedEntries(file, gz ? "a.warc.gz" : "a.warc", &index, [&](std::size_t read) { lastProgress = read; });
        EXPECT_FALSE(index.fault) << *index.fault;
        EXPECT_EQ(index.records, 5u);
        EXPECT_EQ(lastProgress, file.size());
        ASSERT_EQ(entries.size(), 3u);
        ASSERT_EQ(index.entries, 3u);
        // Sorted by key, then time: the picture, then the two pages, oldest first.
        EXPECT_EQ(entries[0].key, "jp,co,example)/i/a.gif");
        EXPECT_EQ(entries[1].timestamp, "20000101000000");
        EXPECT_EQ(entries[2].timestamp, "20010605120000");
        EXPECT_EQ(entries[0].offset, at[3]);
        EXPECT_EQ(entries[1].offset, at[4]);
        EXPECT_EQ(entries[2].offset, at[1]);
        // Packed: the gzip member; plain: the record without the blank lines after it.
        EXPECT_EQ(entries[2].length, at[2] - at[1] - (gz ? 0 : 4));
        // Each entry's bytes read alone give its record back.
        const auto& e = entries[2];
        const std::string_view stored = std::string_view(file).substr(e.offset, e.length);
        const std::string text = gz ? orvane::inflateMember(stored, 1 << 20)->bytes : std::string(stored);
        EXPECT_NE(text.find("<html>b</html>"), std::string::npos);
    }
}

TEST(WarcIndexer, AFaultStopsTheIndexAndSaysWhere)
{
    std::string plain;
    for (const std::string& r : records())
        plain += r;
    const std::string cut = plain + records()[1].substr(0, 40);
    const auto ignore = [](orvane::CdxjEntry&&) {};
    const orvane::WarcIndex index = orvane::indexWarc(cut, "a.warc", ignore);
    ASSERT_TRUE(index.fault);
    EXPECT_EQ(*index.fault, "the last record is cut short at byte " + std::to_string(plain.size()));
    EXPECT_EQ(index.entries, 3u);
    EXPECT_EQ(*orvane::indexWarc("<html></html>", "page.html", ignore).fault, "not a WARC file at byte 0");
    const std::string packed = gzipped(records()[1]);
    EXPECT_EQ(*orvane::indexWarc(packed + packed.substr(0, 20), "a.warc.gz", ignore).fault,
        "a gzip member cut short or corrupt at byte " + std::to_string(packed.size()));
}

// A file of 3 GB whose first bytes alone can be read: a byte read past them
// stops the test at once (SIGSEGV), so a file refused here was refused at
// its start, whatever reading the rest would have cost.
class StartOnly {
public:
    static constexpr std::size_t kSize = std::size_t(3) << 30;
    static constexpr std::size_t kReadable = 64 * 1024;

    explicit StartOnly(const std::string& start)
    {
        void* at = ::mmap(nullptr, kSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED)
            return;
        m_bytes = static_cast<char*>(at);
        ::mprotect(m_bytes, kReadable, PROT_READ | PROT_WRITE);
        std::memcpy(m_bytes, start.data(), std::min(start.size(), kReadable));
    }
    ~StartOnly()
    {
        if (m_bytes)
            ::munmap(m_bytes, kSize);
    }
    StartOnly(const StartOnly&) = delete;
    StartOnly& operator=(const StartOnly&) = delete;
    std::string_view file() const { return {m_bytes, m_bytes ? kSize : 0}; }

private:
    char* m_bytes = nullptr;
};

TEST(WarcIndexer, AFileThatIsNoArchiveIsRefusedAtItsFirstBytes)
{
    // A page that packs to more than can be read, so that unpacking it
    // whole would read past its start.
    std::string page = "<html><body>";
    for (std::uint32_t k = 0, seed = 1; k < 300000; ++k, seed = seed * 1103515245u + 12345u)
        page += char('a' + (seed >> 16) % 26);
    page += "</body></html>";
    ASSERT_GT(gzipped(page).size(), StartOnly::kReadable);
    const std::string arc = "filedesc://crawl.arc 0.0.0.0 20010605120000 text/plain 76\n1 0 Alexa Internet\n";
    const struct {
        const char* name;
        std::string start;
        const char* fault;
    } rows[] = {
        {"a page", page, "not a WARC file at byte 0"},
        {"zeros, as a sparse file reads", std::string(), "not a WARC file at byte 0"},
        {"line ends and nothing else", std::string(StartOnly::kReadable, '\n'), "not a WARC file at byte 0"},
        {"a packed page", gzipped(page), "not a WARC file at byte 0"},
        {"gzip that is no stream", "\x1f\x8b" + std::string(1000, 'z'), "not a WARC file at byte 0"},
        {"an ARC file", arc, "an ARC file, which is not read yet: only WARC files are"},
        {"a packed ARC file", gzipped(arc), "an ARC file, which is not read yet: only WARC files are"},
    };
    const auto ignore = [](orvane::CdxjEntry&&) {};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const StartOnly file(row.start);
        ASSERT_EQ(file.file().size(), StartOnly::kSize) << "cannot reserve 3 GB of addresses";
        const orvane::WarcIndex index = orvane::indexWarc(file.file(), "big.warc", ignore);
        ASSERT_TRUE(index.fault);
        EXPECT_EQ(*index.fault, row.fault);
        EXPECT_EQ(index.records, 0u);
    }
    // A WARC file is one by its start, plain (after the blank lines some
    // writers leave), or packed; the rest of it is the indexing's.
    EXPECT_EQ(orvane::archiveKindOf("\r\n\r\n" + records()[0]), orvane::ArchiveKind::Warc);
    EXPECT_EQ(orvane::archiveKindOf(gzipped(records()[0])), orvane::ArchiveKind::Warc);
    EXPECT_EQ(orvane::archiveKindOf(StartOnly("WARC/1.1\r\n").file()), orvane::ArchiveKind::Warc);
    // A gzip header that gives nothing for a megabyte (its name field
    // never ends) is no archive either.
    std::string named = gzipped(records()[0]);
    named[3] = 0x08; // FNAME
    named.insert(10, std::string(2 << 20, 'n'));
    EXPECT_EQ(orvane::archiveKindOf(named), orvane::ArchiveKind::NotArchive);
    EXPECT_EQ(orvane::archiveKindOf(""), orvane::ArchiveKind::NotArchive);
}

} // namespace
