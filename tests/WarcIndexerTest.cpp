// A small archive written by hand, plain and as gzip members: its index
// entries, where each record lies, and a last record cut short.

#include "core/WarcIndexer.h"
#include "core/GzipMembers.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

} // namespace
