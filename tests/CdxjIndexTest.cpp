// Index lines of WARC records: sort keys, time stamps, and the entries of
// the kinds of record that hold pages and pictures.

#include "core/CdxjIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(CdxjIndex, SortKeysAndTimeStamps)
{
    const struct {
        const char* url;
        const char* key;
    } keys[] = {
        {"http://example.co.jp/i/index.html", "jp,co,example)/i/index.html"},
        {"HTTP://WWW.Example.CO.JP/I/", "jp,co,example)/i/"},
        {"http://www2.example.com", "com,example)/"},
        {"https://example.com:443/a?b=2&a=1#top", "com,example)/a?a=1&b=2"},
        {"http://example.com:8080/", "com,example:8080)/"},
        {"http://user:pw@example.com/?", "com,example)/"},
        {"http://wwwexample.com/", "com,wwwexample)/"},
        {"dns:example.com", "dns:example.com"},
        // One word of the line, whatever the address holds.
        {"http://example.com/a b\tc", "com,example)/a%20b%09c"},
        {"dns:a b", "dns:a%20b"},
    };
    for (const auto& row : keys)
        EXPECT_EQ(orvane::surtKey(row.url), row.key) << row.url;
    EXPECT_EQ(orvane::warcTimestamp("2001-06-05T12:34:56Z"), "20010605123456");
    EXPECT_EQ(orvane::warcTimestamp("2001-06-05T12:34:56.789Z"), "20010605123456");
    EXPECT_EQ(orvane::warcTimestamp("2001-06"), "20010600000000");
    EXPECT_EQ(orvane::warcTimestamp("yesterday"), "");
}

TEST(CdxjIndex, EntriesOfPagesAndPictures)
{
    const std::string http = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\n"
                             "Content-Encoding: gzip\r\n\r\n<packed>";
    // A record and the bytes its block points into.
    struct Kept {
        std::string text;
        orvane::WarcRecord record;
    };
    const auto record = [](const std::string& type, const std::string& extra, const std::string& block) {
        auto kept = std::make_unique<Kept>();
        kept->text = "WARC/1.0\r\nWARC-Type: " + type
            + "\r\nWARC-Target-URI: http://www.example.co.jp/i/?b=1&a=\"2\"\r\n"
              "WARC-Date: 2001-06-05T12:00:00Z\r\nWARC-Payload-Digest: sha1:ABC\r\n"
            + extra + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
        kept->record = **orvane::WarcRecords(kept->text).next();
        return kept;
    };
    const auto response = record("response", "", http);
    const auto entry = orvane::cdxjEntry(response->record, 1234, 567, "site.warc.gz");
    ASSERT_TRUE(entry);
    EXPECT_EQ(orvane::cdxjLine(*entry),
        "jp,co,example)/i/?a=\"2\"&b=1 20010605120000 {\"url\": \"http://www.example.co.jp/i/?b=1&a=\\\"2\\\"\", "
        "\"mime\": \"text/html\", \"status\": \"200\", \"digest\": \"ABC\", \"length\": \"567\", "
        "\"offset\": \"1234\", \"filename\": \"site.warc.gz\"}");

    const auto revisit = record("revisit", "", "HTTP/1.1 304 Not Modified\r\n\r\n");
    const auto again = orvane::cdxjEntry(revisit->record, 0, 1, "a.warc");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mime, "warc/revisit");
    EXPECT_EQ(again->status, "304");

    const auto resource = record("resource", "Content-Type: image/gif\r\n", "GIF89a");
    const auto picture = orvane::cdxjEntry(resource->record, 0, 1, "a.warc");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->mime, "image/gif");
    EXPECT_EQ(picture->status, "");

    // As the replay tools index: a crawler's notes are kept, but not the
    // requests, the warcinfo, nor records of bare WARC fields.
    const auto notes = record("metadata", "Content-Type: text/plain\r\n", "crawl log");
    EXPECT_EQ(orvane::cdxjEntry(notes->record, 0, 1, "a.warc")->mime, "text/plain");
    for (const auto& [type, extra] : std::vector<std::pair<std::string, std::string>> {{"request", ""},
             {"warcinfo", ""}, {"metadata", "Content-Type: application/warc-fields\r\n"},
             {"resource", "Content-Type: application/warc-fields\r\n"}}) {
        EXPECT_FALSE(orvane::cdxjEntry(record(type, extra, "x")->record, 0, 1, "a.warc")) << type << extra;
    }
}

TEST(CdxjIndex, LinesFoundByTheirKeyAndReadBack)
{
    // Keys sorted as the file is; some with several captures.
    std::string text;
    std::vector<std::string> keys;
    for (int host = 0; host < 30; ++host) {
        for (int page = 0; page < 3; ++page) {
            for (int capture = 0; capture < host % 3 + 1; ++capture) {
                orvane::CdxjEntry entry;
                entry.key = "jp,co,h" + std::to_string(10 + host) + ")/p" + std::to_string(page);
                entry.timestamp = "2001060" + std::to_string(capture) + "000000";
                entry.url = "http://h" + std::to_string(10 + host) + ".co.jp/p" + std::to_string(page);
                entry.mime = "text/html";
                entry.status = "200";
                entry.offset = std::size_t(host * 1000 + page * 10 + capture);
                entry.length = 99;
                entry.filename = "a \"b\".warc";
                text += orvane::cdxjLine(entry) + "\n";
            }
        }
    }
    const struct {
        const char* key;
        bool prefix;
        std::size_t lines;
    } rows[] = {
        {"jp,co,h10)/p0", false, 1}, // the first line
        {"jp,co,h39)/p2", false, 3}, // the last lines
        {"jp,co,h21)/p1", false, 3},
        {"jp,co,h22)/p1", false, 1},
        {"jp,co,h22)/p", false, 0},
        {"jp,co,h22)/p", true, 3},
        {"jp,co,h99)/", false, 0},
        {"a", false, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(orvane::cdxjLinesFor(text, row.key, row.prefix).size(), row.lines) << row.key;
    const auto found = orvane::cdxjLinesFor(text, "jp,co,h21)/p1");
    const auto entry = orvane::cdxjEntryOf(found.at(1));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->timestamp, "20010601000000");
    EXPECT_EQ(entry->url, "http://h21.co.jp/p1");
    EXPECT_EQ(entry->offset, 11011u);
    EXPECT_EQ(entry->length, 99u);
    EXPECT_EQ(entry->filename, "a \"b\".warc");
    EXPECT_FALSE(orvane::cdxjEntryOf("not a line"));
    // The block is the one after the key, whatever the key holds.
    const auto braced = orvane::cdxjEntryOf(
        R"(com,example)/{x} 20010605120000 {"url":"http://example.com/{x}","offset":"1","length":"2"})");
    ASSERT_TRUE(braced);
    EXPECT_EQ(braced->url, "http://example.com/{x}");
    EXPECT_EQ(braced->offset, 1u);
    EXPECT_TRUE(orvane::cdxjLinesFor("", "x").empty());
    // Another tool's lines: no spaces, offset and length as numbers.
    const auto bare = orvane::cdxjEntryOf(
        R"(jp,co,a)/ 20010605120000 {"url":"http://a.co.jp/","offset":838,"length":"555","filename":"w.warc.gz"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->offset, 838u);
    EXPECT_EQ(bare->length, 555u);
}

TEST(CdxjIndex, OrderIsCheckedBeforeTheBinarySearchIsTrusted)
{
    std::string sorted;
    for (int k = 0; k < 40000; ++k) // large enough to be checked by samples
        sorted += "jp,co,h" + std::to_string(100000 + k) + ")/ 20010101000000 {\"url\": \"x\"}\n";
    EXPECT_TRUE(orvane::cdxjReadyForSearch(sorted));
    EXPECT_TRUE(orvane::cdxjReadyForSearch("!meta 0 {}\n" + sorted));
    EXPECT_TRUE(orvane::cdxjReadyForSearch(""));
    // In the order of the archive, as a tool that does not sort writes it.
    std::string shuffled;
    for (int k = 0; k < 40000; ++k)
        shuffled += "jp,co,h" + std::to_string(100000 + (k * 7919) % 40000) + ")/ 20010101000000 {}\n";
    EXPECT_FALSE(orvane::cdxjReadyForSearch(shuffled));
    EXPECT_FALSE(orvane::cdxjReadyForSearch("b 1 {}\na 1 {}\n"));
}

TEST(CdxjIndex, HostileLinesAreNoEntriesOrLieNowhere)
{
    const auto line = [](const std::string& offset, const std::string& length) {
        return R"(jp,co,a)/ 20010605120000 {"url":"http://a.co.jp/","offset":)" + offset + R"(,"length":)" + length
            + R"(,"filename":"w.warc"})";
    };
    // An offset or length that is no number that fits lies nowhere: reading
    // it says the index does not match, not the record at 0.
    const struct {
        const char* offset;
        const char* length;
        std::size_t wantOffset;
        std::size_t wantLength;
    } rows[] = {
        {"\"-1\"", "\"10\"", orvane::kNowhere, 10},
        {"18446744073709551615", "10", orvane::kNowhere, 10}, // 2^64 - 1: as large as fits, itself
        {"18446744073709551616", "10", orvane::kNowhere, 10}, // 2^64
        {"\"12x\"", "\"10\"", orvane::kNowhere, 10},
        {"\"0x10\"", "\"10\"", orvane::kNowhere, 10},
        {"\"100\"", "\"18446744073709551600\"", 100, 18446744073709551600u},
        {"\"100\"", "\"+5\"", 100, orvane::kNowhere},
    };
    for (const auto& row : rows) {
        const auto entry = orvane::cdxjEntryOf(line(row.offset, row.length));
        ASSERT_TRUE(entry) << row.offset << " " << row.length;
        EXPECT_EQ(entry->offset, row.wantOffset) << row.offset;
        EXPECT_EQ(entry->length, row.wantLength) << row.length;
    }
    // A line too long to be an entry is none, and an index holding one is
    // not searched as it is, sorted or not, small or large.
    const std::string longLine = "jp,co,a)/ 20010605120000 {\"url\":\"http://a.co.jp/" + std::string(70000, 'x')
        + "\",\"offset\":\"0\",\"length\":\"10\"}";
    EXPECT_FALSE(orvane::cdxjEntryOf(longLine));
    EXPECT_TRUE(orvane::cdxjEntryOf(
        longLine.substr(0, orvane::kLongestCdxjLine - 30) + "\",\"offset\":\"0\",\"length\":\"1\"}"));
    EXPECT_FALSE(orvane::cdxjReadyForSearch("a 1 {}\n" + longLine + "\n"));
    std::string large;
    for (int k = 0; k < 40000; ++k)
        large += "jp,co,h" + std::to_string(100000 + k) + ")/ 20010101000000 {\"url\": \"x\"}\n";
    EXPECT_TRUE(orvane::cdxjReadyForSearch(large));
    const std::string huge = "jp,co,h119999)/ 20010101000001 {\"url\": \"" + std::string(4 << 20, 'x') + "\"}\n";
    EXPECT_FALSE(orvane::cdxjReadyForSearch(large.substr(0, large.size() / 2) + huge + large.substr(large.size() / 2)));
}

} // namespace
