// A page's title as a bookmark takes it.

#include "core/PageTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageTitle, TakesTheFirstTitleAsTheHandsetShowedIt)
{
    const struct {
        const char* page;
        const char* title;
    } rows[] = {
        {"<html><head><title>Weather</title></head><body>x</body></html>", "Weather"},
        {"<TITLE lang=ja>\n  Today's\r\n\tnews  </TITLE>", "Today's news"},
        {"<title>A &amp; B &lt;1&gt; &quot;q&quot; &copy;</title>", "A & B <1> \"q\" &copy;"},
        {"<title>one</title><title>two</title>", "one"},
        {"<title><b>bold</b> part</title>", "bold part"},
        {"<title>   </title>", ""},
        {"<html><body>no title</body></html>", ""},
        {"<!-- <title>commented</title> --><title>real</title>", "real"},
        {"<title>left open", "left open"},
        // Shift-JIS: "天気" (93 56 8B 43); trail bytes are never taken for spaces.
        {"<title>\x93\x56\x8B\x43</title>", "\x93\x56\x8B\x43"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(orvane::pageTitle(row.page), row.title) << row.page;
}

TEST(PageTitle, ALongTitleIsCutBetweenCharacters)
{
    // One ASCII byte first, so that the limit falls in the middle of a
    // two-byte character.
    std::string page = "<title>a";
    for (int i = 0; i < 400; ++i)
        page += "\x93\x56";
    const std::string title = orvane::pageTitle(page);
    EXPECT_EQ(title.size(), orvane::kMaxTitleBytes - 1);
    EXPECT_EQ(title.substr(title.size() - 2), "\x93\x56");
}

} // namespace
