// The answers of WARC files on their bytes and index lines alone: what real
// archives hold, and what a hostile archive and index hold against it (an
// offset of -1 or 2^64 - 1, a length that wraps, revisits that repeat
// themselves or each other, lines of garbage or of 70 KB, lengths past 64
// bits): each ends in an answer that says what went wrong.

#include "core/WarcReplay.h"
#include "core/CdxjIndex.h"
#include "core/PageLimit.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using orvane::test::gzipped;

std::string record(const std::string& type, const std::string& uri, const std::string& date, const std::string& block,
    const std::string& extra = {})
{
    return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri + "\r\nWARC-Date: " + date + "\r\n" + extra
        + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

std::string http(const std::string& body, const std::string& head = "Content-Type: text/html\r\n")
{
    return "HTTP/1.1 200 OK\r\n" + head + "\r\n" + body;
}

std::string refersTo(const std::string& uri, const std::string& date)
{
    return "WARC-Refers-To-Target-URI: " + uri + "\r\nWARC-Refers-To-Date: " + date + "\r\n";
}

// An index line as any tool may write it: offset and length as given.
std::string line(const std::string& url, const std::string& timestamp, const std::string& mime,
    const std::string& offset, const std::string& length)
{
    return orvane::surtKey(url) + " " + timestamp + " {\"url\": \"" + url + "\", \"mime\": \"" + mime
        + "\", \"offset\": \"" + offset + "\", \"length\": \"" + length + "\", \"filename\": \"elsewhere.warc\"}";
}

const std::string kSite = "http://example.co.jp";

// An archive written by hand, and its index: honest lines for its records,
// and the lines a hostile index adds.
struct Archive {
    std::string bytes;
    std::vector<std::string> lines;

    // The record stored as it is (or packed), with an honest line.
    std::size_t put(
        const std::string& stored, const std::string& path, const std::string& timestamp, const std::string& mime)
    {
        const std::size_t at = bytes.size();
        lines.push_back(line(kSite + path, timestamp, mime, std::to_string(at), std::to_string(stored.size())));
        bytes += stored;
        return at;
    }
    std::string index() const
    {
        std::vector<std::string> sorted = lines;
        std::sort(sorted.begin(), sorted.end());
        std::string text;
        for (const std::string& l : sorted)
            text += l + "\n";
        return text;
    }
};

Archive hostileArchive()
{
    Archive a;
    const std::string date = "2001-06-05T12:00:00Z";
    a.put(record("response", kSite + "/i/", date, http("<html>page</html>")), "/i/", "20010605120000", "text/html");
    a.put(record("response", kSite + "/i/", "2000-01-01T00:00:00Z", http("<html>old</html>")), "/i/", "20000101000000",
        "text/html");
    a.put(gzipped(record("response", kSite + "/packed.html", date, http("<html>packed</html>"))), "/packed.html",
        "20010605120000", "text/html");
    a.put(record("revisit", kSite + "/again.html", "2003-01-01T00:00:00Z", http(""), refersTo(kSite + "/i/", date)),
        "/again.html", "20030101000000", "warc/revisit");
    // A revisit that repeats itself, listed as the revisit it is and, by a
    // lying index, as a page.
    const std::string selfDate = "2003-01-01T00:00:00Z";
    const std::string self
        = record("revisit", kSite + "/self.html", selfDate, http(""), refersTo(kSite + "/self.html", selfDate));
    const std::size_t selfAt = a.put(self, "/self.html", "20030101000000", "warc/revisit");
    a.lines.push_back(
        line(kSite + "/self.html", "20030101000000", "text/html", std::to_string(selfAt), std::to_string(self.size())));
    // Two revisits that repeat each other, both listed as pages.
    a.put(record("revisit", kSite + "/ping.html", selfDate, http(""), refersTo(kSite + "/pong.html", selfDate)),
        "/ping.html", "20030101000000", "text/html");
    a.put(record("revisit", kSite + "/pong.html", selfDate, http(""), refersTo(kSite + "/ping.html", selfDate)),
        "/pong.html", "20030101000000", "text/html");
    a.put(record("resource", kSite + "/logo.gif", date, "GIF89a", "Content-Type: image/gif\r\n"), "/logo.gif",
        "20010605120000", "image/gif");
    a.put(record("response", kSite + "/old", date, "HTTP/1.1 301 Moved\r\nLocation: new.html\r\n\r\n"), "/old",
        "20010605120000", "text/html");
    std::string identities = "identity";
    for (int k = 0; k < 7000; ++k)
        identities += ", identity";
    a.put(record("response", kSite + "/chain.html", date,
              http("<html>chain</html>", "Content-Encoding: " + identities + "\r\n")),
        "/chain.html", "20010605120000", "text/html");
    a.put(record("response", kSite + "/httplen.html", date,
              http("<html>x</html>", "Content-Length: 18446744073709551616\r\n")),
        "/httplen.html", "20010605120000", "text/html");
    a.put(record("response", kSite + "/chunks.html", date,
              http("10000000000000005\r\nabcde\r\n0\r\n\r\n", "Transfer-Encoding: chunked\r\n")),
        "/chunks.html", "20010605120000", "text/html");
    const std::string big
        = record("response", kSite + "/big.html", date, http(std::string(orvane::kMaxPageBytes + 128 * 1024, 'x')));
    a.put(big, "/big.html", "20010605120000", "text/html");
    // A record whose Content-Length does not fit 64 bits, with a record of
    // its own address in its block: read as 0, the hidden one would be served.
    const std::string hidden = record("response", kSite + "/hidden.html", date, http("<html>hidden</html>"));
    a.put("WARC/1.1\r\nWARC-Type: response\r\nWARC-Target-URI: " + kSite
            + "/hidden.html\r\nContent-Length: 18446744073709551616\r\n\r\n" + hidden,
        "/hidden.html", "20010605120000", "text/html");
    const std::string size = std::to_string(a.bytes.size());
    // Places no record is at.
    a.lines.push_back(line(kSite + "/minus.html", "20010605120000", "text/html", "-1", "100"));
    a.lines.push_back(line(kSite + "/max.html", "20010605120000", "text/html", "18446744073709551615", "100"));
    a.lines.push_back(line(kSite + "/past64.html", "20010605120000", "text/html", "18446744073709551616", "100"));
    a.lines.push_back(line(kSite + "/wrap.html", "20010605120000", "text/html", "10", "18446744073709551610"));
    a.lines.push_back(line(kSite + "/past.html", "20010605120000", "text/html", size, "1"));
    a.lines.push_back(line(kSite + "/middle.html", "20010605120000", "text/html", "60", "100"));
    a.lines.push_back(line(kSite + "/noise.html", "20010605120000", "text/html", "twelve", "100"));
    // Lines that are no entries.
    a.lines.push_back("garbage");
    a.lines.push_back(orvane::surtKey(kSite + "/garbage.html") + " 20010605120000 not json at all");
    a.lines.push_back(line(kSite + "/long.html", "20010605120000", "text/html", "0", "100") + std::string(70000, ' '));
    return a;
}

TEST(WarcReplay, HostileRecordsAndIndexLinesEndInAnAnswerThatSaysSo)
{
    const Archive a = hostileArchive();
    const std::string index = a.index();
    const orvane::WarcReplay replay({{"hand.warc", a.bytes, index}});
    const std::string noMatch = "The index does not match its archive.";
    const std::string unreadable = "The record cannot be read.";
    const std::string notRepeated = "The capture this one repeats is not in the archive.";
    const std::string badResponse = "The archived response cannot be read.";
    const struct {
        const char* path;
        const char* wanted;
        int status;
        std::string says; // the body, or a part of it; a redirect's time stamp
    } rows[] = {
        // What real archives hold.
        {"/i/", "20010605120000", 200, "<html>page</html>"},
        {"/i", "20010605120000", 200, "<html>page</html>"},
        {"/i/", "2001", 302, "20010605120000"},
        {"/i/", "1999", 302, "20000101000000"},
        {"/i/", "not a date", 302, "20010605120000"}, // no moment: the newest
        {"/packed.html", "20010605120000", 200, "<html>packed</html>"},
        {"/again.html", "20030101000000", 200, "<html>page</html>"},
        {"/logo.gif", "20010605120000", 200, "GIF89a"},
        {"/old", "20010605120000", 301, "20010605120000"},
        {"/none.html", "20010605120000", 404, "Not in the archive"},
        // Revisits that repeat nothing else.
        {"/self.html", "20030101000000", 500, notRepeated},
        {"/ping.html", "20030101000000", 500, notRepeated},
        {"/pong.html", "20030101000000", 500, notRepeated},
        // Lengths that do not fit, and codings without end.
        {"/hidden.html", "20010605120000", 500, unreadable},
        {"/httplen.html", "20010605120000", 500, badResponse},
        {"/chunks.html", "20010605120000", 500, badResponse},
        {"/chain.html", "20010605120000", 500, badResponse},
        {"/big.html", "20010605120000", 500, "The record is larger than a page may be."},
        // Places no record is at.
        {"/minus.html", "20010605120000", 500, noMatch},
        {"/max.html", "20010605120000", 500, noMatch},
        {"/past64.html", "20010605120000", 500, noMatch},
        {"/wrap.html", "20010605120000", 500, noMatch},
        {"/past.html", "20010605120000", 500, noMatch},
        {"/noise.html", "20010605120000", 500, noMatch},
        {"/middle.html", "20010605120000", 500, unreadable},
        // Lines that are no entries.
        {"/garbage.html", "20010605120000", 404, "Not in the archive"},
        {"/long.html", "20010605120000", 404, "Not in the archive"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const orvane::ReplayAnswer answer = replay.answer(kSite + row.path, row.wanted);
        EXPECT_EQ(answer.status, row.status);
        if (row.status >= 300 && row.status < 400) {
            ASSERT_TRUE(answer.redirect);
            EXPECT_EQ(answer.redirect->timestamp, row.says);
            EXPECT_TRUE(answer.body.empty());
        } else {
            EXPECT_FALSE(answer.redirect);
            EXPECT_NE(answer.body.find(row.says), std::string::npos) << answer.body;
            EXPECT_LE(answer.body.size(), std::size_t(orvane::kMaxPageBytes) + 64 * 1024);
        }
    }
    // The types the answers carry.
    EXPECT_EQ(replay.answer(kSite + "/logo.gif", "20010605120000").contentType, "image/gif");
    EXPECT_EQ(replay.answer(kSite + "/i/", "20010605120000").contentType, "text/html");
    EXPECT_EQ(replay.answer(kSite + "/self.html", "20030101000000").contentType, "text/html");
    // Redirects: to the capture of the address asked, or of the archived
    // Location, made absolute against the address it came from.
    const auto nearest = replay.answer(kSite + "/i/", "2001");
    ASSERT_TRUE(nearest.redirect);
    EXPECT_TRUE(nearest.redirect->address.empty());
    const auto moved = replay.answer(kSite + "/old", "20010605120000");
    ASSERT_TRUE(moved.redirect);
    EXPECT_EQ(moved.redirect->address, "new.html");
    EXPECT_EQ(moved.redirect->base, kSite + "/old");
    // The entries of a host: the hostile ones among them, each file's own.
    const auto host = replay.captures(kSite + "/anything", true);
    EXPECT_EQ(host.size(), a.lines.size() - 3); // not the three lines that are no entries
    for (const orvane::CdxjEntry& entry : host)
        EXPECT_EQ(entry.filename, "hand.warc");
}

TEST(WarcReplay, NoIndexNoArchiveAndAnIndexOfAnotherArchive)
{
    const Archive a = hostileArchive();
    const std::string index = a.index();
    // An index without its archive, and an archive without its index.
    const orvane::WarcReplay indexOnly({{"hand.warc", {}, index}});
    EXPECT_EQ(indexOnly.answer(kSite + "/i/", "20010605120000").status, 500);
    const orvane::WarcReplay archiveOnly({{"hand.warc", a.bytes, {}}});
    EXPECT_EQ(archiveOnly.answer(kSite + "/i/", "20010605120000").status, 404);
    const orvane::WarcReplay nothing({});
    EXPECT_EQ(nothing.answer(kSite + "/i/", "20010605120000").status, 404);
    EXPECT_TRUE(nothing.captures("", true).empty());
    // Two files: each entry read from its own.
    const Archive b = [] {
        Archive other;
        other.put(record("response", kSite + "/b.html", "2002-01-01T00:00:00Z", http("<html>b</html>")), "/b.html",
            "20020101000000", "text/html");
        return other;
    }();
    const std::string indexB = b.index();
    const orvane::WarcReplay both({{"a.warc", a.bytes, index}, {"b.warc", b.bytes, indexB}});
    EXPECT_EQ(both.answer(kSite + "/b.html", "20020101000000").body, "<html>b</html>");
    EXPECT_EQ(both.answer(kSite + "/i/", "20010605120000").body, "<html>page</html>");
}

TEST(WarcReplay, TimeStampsAreMomentsOfTheCalendar)
{
    using orvane::timestampGap;
    EXPECT_EQ(timestampGap("20010605120000", "20010605120000"), 0);
    EXPECT_EQ(timestampGap("20010605120000", "2001"), ((31 + 28 + 31 + 30 + 31 + 4) * 24 + 12) * 3600);
    EXPECT_EQ(timestampGap("20010605120000", "20010606"), 12 * 3600);
    EXPECT_EQ(timestampGap("20000301000000", "20000228"), 2 * 86400); // 2000 was a leap year
    EXPECT_EQ(timestampGap("19000301000000", "19000228"), 86400); // 1900 was not
    EXPECT_EQ(timestampGap("19700101000000", "19691231235959"), 1);
    // An asked date that names no moment is the latest one.
    EXPECT_EQ(timestampGap("99991231000000", "20011301"), 0);
    EXPECT_EQ(timestampGap("99991231000000", "19000229"), 0);
    EXPECT_EQ(timestampGap("99991231000000", "abcd"), 0);
    EXPECT_EQ(timestampGap("99991231000000", "0000"), 0);
    // A capture's that names none is as far as can be.
    const auto farthest = timestampGap("20011301000000", "2001");
    EXPECT_GT(farthest, timestampGap("00010101000000", "99991231235959"));
    EXPECT_EQ(farthest, timestampGap("2001063", "2001"));
    EXPECT_EQ(farthest, timestampGap("20010605246000", "2001"));
}

} // namespace
