// The bookmark file's bytes: what the writer puts down and what the reader
// makes of it, including lines written by hand or by older versions.

#include "core/BookmarkFormat.h"

#include <gtest/gtest.h>

using orvane::BookmarkLine;
using orvane::readBookmarks;
using orvane::writeBookmarks;

namespace {

// "日本語のページ" and "ﾀｲﾄﾙ" in Shift-JIS.
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x79\x81\x5b\x83\x57";
const std::string kHalfWidth = "\xc0\xb2\xc4\xd9";

} // namespace

// Each entry becomes URL, comma, title and CR LF, with no header and no trailer. An empty title
// still gets its comma, and an empty list is an empty string.
TEST(BookmarkFile, WriterPutsUrlCommaTitleCrLfAndNothingElse)
{
    EXPECT_EQ(writeBookmarks({}), "");
    EXPECT_EQ(writeBookmarks({{"http://a/", "A"}, {"http://b/", ""}}), "http://a/,A\r\nhttp://b/,\r\n");
}

// Titles can hold commas, including a trailing ",,", so the reader must split each line only at
// its first comma for these titles to come back whole.
TEST(BookmarkFile, RoundTripKeepsOrderJapaneseAndCommas)
{
    const std::vector<BookmarkLine> entries = {
        {"http://z.example/", "last letter first"},
        {"http://a.example/i/", kJapanese},
        {"http://b.example/", "one, two, three"},
        {"http://c.example/", kHalfWidth + ",,"},
        {"http://d.example/", ""},
    };
    const auto read = readBookmarks(writeBookmarks(entries));
    EXPECT_EQ(read.entries, entries);
    // A clean round trip leaves no line unread.
    EXPECT_EQ(read.notLoaded, 0);
}

// Each case gives the raw bytes, the entries read and the count of lines not loaded, which
// defaults to 0. SCOPED_TRACE names the case that fails.
TEST(BookmarkFile, ReaderLineEndsAndBadLines)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<BookmarkLine> entries;
        int notLoaded = 0;
    } cases[] = {
        {.name = "CR alone ends a line",
            .bytes = "http://a/,A\rhttp://b/,B\r",
            .entries = {{"http://a/", "A"}, {"http://b/", "B"}}},
        {.name = "CR LF is one line end",
            .bytes = "http://a/,A\r\nhttp://b/,B\r\n",
            .entries = {{"http://a/", "A"}, {"http://b/", "B"}}},
        // As a Linux editor saves the file: each line its own entry.
        {.name = "lone LF ends a line too",
            .bytes = "http://a/,A\nhttp://b/,B\n",
            .entries = {{"http://a/", "A"}, {"http://b/", "B"}}},
        {.name = "last line needs no end",
            .bytes = "http://a/,A\r\nhttp://b/,B",
            .entries = {{"http://a/", "A"}, {"http://b/", "B"}}},
        {.name = "LF CR is two line ends",
            .bytes = "http://a/,A\n\rhttp://b/,B",
            .entries = {{"http://a/", "A"}, {"http://b/", "B"}}},
        {.name = "empty file", .bytes = "", .entries = {}},
        {.name = "blank lines are skipped",
            .bytes = "\r\n\r\nhttp://a/,A\r\n  \r\n\r\n",
            .entries = {{"http://a/", "A"}},
            .notLoaded = 0},
        {.name = "no comma: a URL with no title",
            .bytes = "http://a/\r\nhttp://b/,B\r\n",
            .entries = {{"http://a/", ""}, {"http://b/", "B"}},
            .notLoaded = 0},
        {.name = "a repeated URL is not loaded, the first stays",
            .bytes = "http://a/,First\r\nhttp://b/,B\r\nhttp://a/,Second\r\nhttp://a/\r\n",
            .entries = {{"http://a/", "First"}, {"http://b/", "B"}},
            .notLoaded = 2},
        {.name = "no URL is not loaded",
            .bytes = ",orphan title\r\nhttp://a/,A\r\n  ,spaces\r\n",
            .entries = {{"http://a/", "A"}},
            .notLoaded = 2},
        {.name = "URLs differing in case are different",
            .bytes = "http://a/,A\r\nHTTP://A/,B\r\n",
            .entries = {{"http://a/", "A"}, {"HTTP://A/", "B"}},
            .notLoaded = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readBookmarks(c.bytes);
        EXPECT_EQ(read.entries, c.entries);
        EXPECT_EQ(read.notLoaded, c.notLoaded);
    }
}
