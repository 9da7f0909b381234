// WARC records read from bytes written by hand: the fields and blocks of
// well-made records, where each lies, and the faults archives come with.

#include "core/WarcRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvane::WarcFault;
using orvane::WarcRecords;

// Builds one record with a fixed target URI. Any extra header lines must end in CRLF and go before
// Content-Length. Content-Length counts only the block, and the two CRLFs after the block are part
// of the record's bytes.
std::string record(const std::string& type, const std::string& block, const std::string& version = "WARC/1.0",
    const std::string& extra = "")
{
    return version + "\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: http://example.co.jp/i/\r\n" + extra
        + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

TEST(WarcRecords, ReadsEachRecordAndWhereItLies)
{
    const std::string info = record("warcinfo", "software: hand\r\n");
    // The extra line starts with a space, so it continues the WARC-Date field. The expected value
    // joins the two parts with a single space.
    const std::string response = record("response", "HTTP/1.1 200 OK\r\n\r\n<html>", "WARC/1.1",
        "WARC-Date: 2001-06-05T12:00:00Z\r\n Continued-Line\r\n");
    const std::string text = info + response;
    WarcRecords records(text);
    const auto first = records.next();
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->version, "WARC/1.0");
    // Asking in lower case still finds the WARC-Type field, so field names are matched regardless
    // of case.
    EXPECT_EQ(*(*first)->field("warc-type"), "warcinfo");
    EXPECT_EQ((*first)->offset, 0u);
    // The length counts the two CRLFs after the block, so the next record's offset equals this
    // record's size.
    EXPECT_EQ((*first)->length, info.size());
    const auto second = records.next();
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->version, "WARC/1.1");
    EXPECT_EQ((*second)->block, "HTTP/1.1 200 OK\r\n\r\n<html>");
    EXPECT_EQ(*(*second)->field("WARC-Date"), "2001-06-05T12:00:00Z Continued-Line");
    EXPECT_EQ((*second)->offset, info.size());
    EXPECT_EQ((*second)->length, response.size());
    // A field the record does not carry gives a null pointer, not an empty string.
    EXPECT_EQ((*second)->field("WARC-Payload-Digest"), nullptr);
    // A clean end is a success holding no record, which is different from a fault.
    const auto end = records.next();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
}

// Every row except the first puts one good record first, so the fault is met at the second record.
TEST(WarcRecords, FaultsStopTheReadingWhereTheyAre)
{
    const std::string good = record("response", "abc");
    const struct {
        const char* name;
        std::string text;
        WarcFault::Kind kind;
    } rows[] = {
        {"not warc", "<html>not an archive</html>", WarcFault::Kind::NotWarc},
        {"truncated block", good + good.substr(0, good.size() - 7), WarcFault::Kind::Truncated},
        {"truncated header", good + "WARC/1.0\r\nWARC-Type: resp", WarcFault::Kind::Truncated},
        {"no length", good + "WARC/1.0\r\nWARC-Type: response\r\n\r\nabc", WarcFault::Kind::NoLength},
        {"length not a number", good + "WARC/1.0\r\nContent-Length: 12x\r\n\r\nabc", WarcFault::Kind::NoLength},
        {"field without colon", good + "WARC/1.0\r\nWARC-Type response\r\n\r\n", WarcFault::Kind::BadHeader},
        {"length past 64 bits", good + "WARC/1.0\r\nContent-Length: 18446744073709551616\r\n\r\nabc",
            WarcFault::Kind::LengthTooLarge},
        {"length of twenty nines", good + "WARC/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n",
            WarcFault::Kind::LengthTooLarge},
        {"negative length", good + "WARC/1.0\r\nContent-Length: -1\r\n\r\nabc", WarcFault::Kind::NoLength},
        // A Content-Length too long for what follows.
        {"wrong length", good + "WARC/1.0\r\nContent-Length: 999\r\n\r\nabc\r\n\r\n", WarcFault::Kind::Truncated},
    };
    // Reads until a fault turns up, counting the records that came before it.
    for (const auto& row : rows) {
        WarcRecords records(row.text);
        int read = 0;
        for (;;) {
            const auto next = records.next();
            if (!next) {
                EXPECT_EQ(next.error().kind, row.kind) << row.name;
                // A fault is reported at the start of the record it is in: byte 0 when no record
                // came first, otherwise good.size().
                EXPECT_EQ(next.error().offset, read ? good.size() : 0u) << row.name;
                break;
            }
            // Reaching a clean end before the row's fault fails the row.
            ASSERT_TRUE(*next) << row.name << ": ended without the fault";
            ++read;
        }
        // The reading stays stopped.
        const auto after = records.next();
        // After a fault, the next call gives the clean end rather than the same fault again.
        EXPECT_TRUE(after && !*after) << row.name;
    }
}

TEST(WarcRecords, ToleratesWhatWritersLeave)
{
    // LF line ends, blank lines between records, a missing record end.
    const std::string text = "\r\n\r\nWARC/1.0\nContent-Length: 2\n\nab\n\nWARC/1.0\r\nContent-Length: 1\r\n\r\nc";
    WarcRecords records(text);
    const auto a = records.next();
    ASSERT_TRUE(a && *a);
    EXPECT_EQ((*a)->block, "ab");
    // The four bytes of blank lines before the first record are skipped, so its offset is 4, not
    // 0.
    EXPECT_EQ((*a)->offset, 4u);
    const auto b = records.next();
    ASSERT_TRUE(b && *b);
    EXPECT_EQ((*b)->block, "c");
    // The last record has no CRLFs after its block, yet its offset plus its length still reaches
    // exactly the end of the text.
    EXPECT_EQ((*b)->offset + (*b)->length, text.size());
}

TEST(WarcRecords, ALengthPast64BitsHidesNoRecordInItsBlock)
{
    // 2^64 read as 0 would make the block empty and read the record the
    // payload carries as the archive's own; 2^64 + 5 read as 5 likewise.
    const std::string hidden = "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://bank.example.jp/\r\n"
                               "Content-Length: 3\r\n\r\nabc\r\n\r\n";
    // The three lengths are 2^64, 2^64 + 5 and 2^128. None of them fits 64 bits.
    for (const char* length :
        {"18446744073709551616", "18446744073709551621", "340282366920938463463374607431768211456"}) {
        // The second record's block would hold the hidden record if its length wrapped to a small
        // number.
        const std::string text = record("response", "abc")
            + "WARC/1.0\r\nWARC-Type: resource\r\nContent-Length: " + length + "\r\n\r\n" + hidden;
        WarcRecords records(text);
        // The first, well-made record still reads before the fault.
        ASSERT_TRUE(records.next()) << length;
        const auto second = records.next();
        ASSERT_FALSE(second) << length;
        EXPECT_EQ(second.error().kind, WarcFault::Kind::LengthTooLarge) << length;
        const auto after = records.next();
        EXPECT_TRUE(after && !*after) << length << ": the record hidden in the block was read";
        // head() alone also refuses the oversized length when it is given the text from the second
        // record on.
        EXPECT_FALSE(WarcRecords::head(text.substr(record("response", "abc").size()))) << length;
    }
    // The largest length that fits is only too long for the bytes.
    const std::string largestText = "WARC/1.0\r\nContent-Length: 18446744073709551615\r\n\r\n";
    // 2^64 − 1 fits in 64 bits, so the fault is Truncated, because only a handful of bytes follow,
    // rather than LengthTooLarge.
    const auto largest = WarcRecords(largestText).next();
    ASSERT_FALSE(largest);
    EXPECT_EQ(largest.error().kind, WarcFault::Kind::Truncated);
}

} // namespace
