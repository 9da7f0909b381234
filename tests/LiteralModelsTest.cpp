// The literal models the fuzz targets hold the program against: each model
// gives the known answers of a table of cases, and the program gives what
// the model gives, so that a fault in either shows here before a fuzz run.

#include "core/BookmarkFormat.h"
#include "core/PageConverter.h"
#include "core/UrlBases.h"
#include "support/LiteralBookmarks.h"
#include "support/LiteralConverter.h"
#include "support/LiteralUrlBases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;

namespace {

const std::string kRoot = "http://host.example/";
const std::string kDir = "http://host.example/i/menu/";

PageState programState(const std::string& lastLink)
{
    PageState state;
    state.SiteRoot = kRoot;
    state.BaseDir = kDir;
    state.LastLinkUrl = lastLink;
    return state;
}

literal::State modelState(const std::string& lastLink)
{
    literal::State state;
    state.SiteRoot = kRoot;
    state.BaseDir = kDir;
    state.LastLinkUrl = lastLink;
    return state;
}

void expectSameState(const PageState& program, const literal::State& model)
{
    EXPECT_EQ(program.LinkMode, model.LinkMode);
    EXPECT_EQ(program.FreshPage, model.FreshPage);
    EXPECT_EQ(program.LastLinkUrl, model.LastLinkUrl);
    for (std::size_t slot = 0; slot < model.AccessKeyUrl.size(); ++slot)
        EXPECT_EQ(program.AccessKeyUrl[slot], model.AccessKeyUrl[slot]) << "slot " << slot;
}

} // namespace

TEST(LiteralModels, BodyStyleIsTheProgramsAndNinetyNineCharacters)
{
    EXPECT_EQ(literal::kLiteralBody, std::string(kBodyReplacement));
    EXPECT_EQ(literal::decode(literal::kLiteralBody).size(), 99u);
}

TEST(LiteralModels, ConverterFragments)
{
    const std::string body = literal::kLiteralBody;
    const struct {
        const char* name;
        std::string fragment;
        std::string written;
        int linkMode;
        std::string lastLink; // before: "prev"
        int slot;             // -1: none
    } cases[] = {
        {"plain tag", "<html>", "<html>", 0, "prev", -1},
        {"body", "<body bgcolor=\"white\">", body, 0, "prev", -1},
        {"body tests still see the original", "<body href=\"x\" accesskey=\"2\">", body, 1, "prev", 2},
        {"relative link and key", "<a href=\"news.html\" accesskey=\"1\">",
            "<a href=\"" + kDir + "news.html\" accesskey=\"1\">", 1, kDir + "news.html", 1},
        {"root-relative, unquoted key", "<a href=\"/top.html\" accesskey=2>",
            "<a href=\"http://host.example//top.html\" accesskey=2>", 1, "http://host.example//top.html", 2},
        {"absolute, # key", "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">",
            "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">", 1, "http://other.example/x.html", 11},
        {"* key", "<a href=\"s\" accesskey=\"*\">", "<a href=\"" + kDir + "s\" accesskey=\"*\">", 1, kDir + "s", 10},
        {"0 key", "<a href=\"z\" accesskey=\"0\">", "<a href=\"" + kDir + "z\" accesskey=\"0\">", 1, kDir + "z", 0},
        {"9 key", "<a href=\"n\" accesskey=9>", "<a href=\"" + kDir + "n\" accesskey=9>", 1, kDir + "n", 9},
        {"first quoted value wins", "<a name=\"n\" href=\"x.html\">", "<a name=\"" + kDir + "n\" href=\"x.html\">", 1,
            kDir + "n", -1},
        {"unquoted link: the key's value is rewritten", "<A HREF=plain.html accesskey=\"3\">",
            "<A HREF=plain.html accesskey=\"" + kDir + "3\">", 1, kDir + "3", -1},
        {"spaced equals", "<a href=\"a\" accesskey = \"1\">", "<a href=\"" + kDir + "a\" accesskey = \"1\">", 1,
            kDir + "a", -1},
        {"no equals: the first character", "1 ACCESSKEY>", "1 ACCESSKEY>", 0, "prev", 1},
        {"no equals, a quote first", "\"7 accesskey>", "\"7 accesskey>", 0, "prev", 7},
        {"key without a link takes the last", "<b accesskey=\"5\">", "<b accesskey=\"5\">", 0, "prev", 5},
        {"link without quotes", "<a href=x.html>", "<a href=x.html>", 1, "prev", -1},
        {"HREF hidden in a trail byte", "<p \x83H" "REF=\"x\">", "<p \x83H" "REF=\"x\">", 0, "prev", -1},
        {"image", "<img src=\"pic/a.gif\">", "<img src=\"" + kDir + "pic/a.gif\">", 0, "prev", -1},
        {"image, root", "<IMG SRC=\"/logo.gif\" ALT=\"l\">", "<IMG SRC=\"http://host.example//logo.gif\" ALT=\"l\">", 0,
            "prev", -1},
        {"image, two spaces", "<img  src=\"a.gif\">", "<img  src=\"a.gif\">", 0, "prev", -1},
        {"capital scheme gets a prefix", "<img src=\"HTTP://x/a\">", "<img src=\"" + kDir + "HTTP://x/a\">", 0, "prev",
            -1},
        {"http:// inside the value", "<a href=\"/cgi?u=http://x\">", "<a href=\"/cgi?u=http://x\">", 1,
            "/cgi?u=http://x", -1},
        {"references", "Sun&#63647;day&#63648</b>", "Sun<img src='gif/63647.gif'>day<img src='gif/63648.gif'></b>", 0,
            "prev", -1},
        {"reference, 8 characters", "&#63647>", "<img src='gif/63647.gif'>", 0, "prev", -1},
        {"reference, 7 characters", "&#6364>", "<img src='gif/6364>.gif'>", 0, "prev", -1},
        {"short reference, 8 characters", "a&#99;b>", "<img src='gif/99;b>.gif'>", 0, "prev", -1},
        {"reference, 9 characters", "a&#12345>", "a<img src='gif/12345.gif'>>", 0, "prev", -1},
        {"double reference", "&#&#12345<br>", "<img src='gif/<img src='gif/123.g.gif'>if'>45<br>", 0, "prev", -1},
        {"raw emoji and the ends of the range", "\xF8\x40\xF8\x9F\xF9\xB0\xF9\xB1\xF8\x3F>",
            "<img src='gif/63552.gif'><img src='gif/63647.gif'><img src='gif/63920.gif'>\xF9\xB1\xF8\x3F>", 0, "prev",
            -1},
        {"lead byte before an emoji byte", "\x83\xF8\x9F>", "\x83\xF8\x9F>", 0, "prev", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        literal::State model = modelState("prev");
        const std::string modelWritten = literal::rewriteFragment(c.fragment, model);
        EXPECT_EQ(modelWritten, c.written);
        EXPECT_EQ(model.LinkMode, c.linkMode);
        EXPECT_EQ(model.FreshPage, c.linkMode);
        EXPECT_EQ(model.LastLinkUrl, c.lastLink);
        for (int slot = 0; slot < 12; ++slot)
            EXPECT_EQ(model.AccessKeyUrl[std::size_t(slot)], slot == c.slot ? c.lastLink : "") << "slot " << slot;

        PageState program = programState("prev");
        std::string written;
        RewriteFragment(written, c.fragment, program);
        EXPECT_EQ(written, modelWritten);
        expectSameState(program, model);
    }
}

// Every byte as the key of a link: the twelve keys get their own slots, no
// other byte any.
TEST(LiteralModels, EveryAccessKeyByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::string page = "<a href=\"k\" accesskey=\"" + std::string(1, char(b)) + "\">";
        literal::State model = modelState("");
        const std::string modelWritten = literal::convertPage(page, model);
        int filled = -1;
        for (int slot = 0; slot < 12; ++slot)
            if (!model.AccessKeyUrl[std::size_t(slot)].empty())
                filled = slot;
        const int want = b >= '0' && b <= '9' ? b - '0' : b == '*' ? 10 : b == '#' ? 11 : -1;
        EXPECT_EQ(filled, want) << "byte " << b;

        PageState program = programState("");
        EXPECT_EQ(ConvertPageText(page, program), modelWritten) << "byte " << b;
        expectSameState(program, model);
    }
}

TEST(LiteralModels, ConverterWholePages)
{
    const std::string body = literal::kLiteralBody;
    const struct {
        const char* name;
        std::string page;
        std::string written;
    } cases[] = {
        {"the example page",
            "<html><body bgcolor=\"white\">\r\n<a href=\"news.html\" accesskey=\"1\">News</a><br>\r\n"
            "<a href=\"/top.html\" accesskey=\"#\">Top</a><p>Sun&#63647;\r\n</body></html>\r\n",
            "<html>" + body + "\r\n<a href=\"" + kDir + "news.html\" accesskey=\"1\">News</a><br>\r\n"
                "<a href=\"http://host.example//top.html\" accesskey=\"#\">Top</a>Sun<img src='gif/63647.gif'>\r\n"
                "</body></html>"},
        {"empty page", "", ""},
        {"short pieces dropped, a kanji counts once", "<p><\x88\x9F>ab>>>x", ""},
        {"last piece gets its >", "<br>text", "<br>text>"},
        {"a lone lead byte before > stands alone", "ab\x83>cd\x83", "ab\x83>cd\x83>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        literal::State model = modelState("earlier");
        model.AccessKeyUrl[4] = "stale";
        model.LinkMode = 1;
        const std::string modelWritten = literal::convertPage(c.page, model);
        EXPECT_EQ(modelWritten, c.written);
        EXPECT_EQ(model.AccessKeyUrl[4], "");

        PageState program = programState("earlier");
        program.AccessKeyUrl[4] = "stale";
        program.LinkMode = 1;
        EXPECT_EQ(ConvertPageText(c.page, program), modelWritten);
        expectSameState(program, model);
    }
}

TEST(LiteralModels, UrlBases)
{
    const struct {
        const char* url;
        const char* siteRoot; // nullptr: no bases
        const char* baseDir;
    } cases[] = {
        {"http://host.example", "http://host.example/", "http://host.example/"},
        {"http://host.example/", "http://host.example/", "http://host.example/"},
        {"http://host.example/dir", "http://host.example/", "http://host.example/"},
        {"http://host.example/i/menu/index.html", "http://host.example/", "http://host.example/i/menu/"},
        {"http://host.example/a/b/c.cgi?x=1/2", "http://host.example/", "http://host.example/a/b/c.cgi?x=1/"},
        {"file:///home/u/index.html", "file:///", "file:///home/u/"},
        {"a/b/c/d", "a//c/", "a//c/"},
        {"//", "///", "///"},
        {"", nullptr, nullptr},
        {"a/b", nullptr, nullptr},
        {"about:blank", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto model = literal::urlBases(c.url);
        const auto program = deriveUrlBases(c.url);
        ASSERT_EQ(bool(model), c.siteRoot != nullptr);
        ASSERT_EQ(bool(program), bool(model));
        if (!model)
            continue;
        EXPECT_EQ(model->SiteRoot, c.siteRoot);
        EXPECT_EQ(model->BaseDir, c.baseDir);
        EXPECT_EQ(program->SiteRoot, model->SiteRoot);
        EXPECT_EQ(program->BaseDir, model->BaseDir);
    }
}

TEST(LiteralModels, BookmarkFiles)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        std::string file;
        Entries entries;
        int notLoaded;
    } cases[] = {
        {"empty file", "", {}, 0},
        {"CR LF, CR, lone LF", "a,A\r\nb,B\rc,C\nD", {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"D", ""}}, 0},
        {"last line needs no end", "a,A\r\nb,B", {{"a", "A"}, {"b", "B"}}, 0},
        {"spaces belong to the fields", " a , A \r\n", {{" a ", " A "}}, 0},
        {"title keeps its commas", "a,one, two,,\r\n", {{"a", "one, two,,"}}, 0},
        {"no comma: no title", "a\r\nb,B\r\n", {{"a", ""}, {"b", "B"}}, 0},
        {"blank lines passed over", "\r\n \t\r\na,A\r\n\r\nb,B\r\n", {{"a", "A"}, {"b", "B"}}, 0},
        {"repeated or blank URL left out, reading goes on", "a,1\r\n,x\r\na,2\r\n \t,y\r\nb,3\r\n",
            {{"a", "1"}, {"b", "3"}}, 3},
        {"case counts", "a,1\r\nA,2\r\n", {{"a", "1"}, {"A", "2"}}, 0},
        {"Japanese title", "http://a/,\x93\xFA\x96\x7B\r\n", {{"http://a/", "\x93\xFA\x96\x7B"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const literal::BookmarkFile model = literal::readBookmarkFile(c.file);
        const BookmarkReadResult program = readBookmarks(c.file);
        ASSERT_EQ(model.entries.size(), c.entries.size());
        ASSERT_EQ(program.entries.size(), model.entries.size());
        std::vector<literal::Bookmark> written;
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(model.entries[k].url, c.entries[k].first);
            EXPECT_EQ(model.entries[k].title, c.entries[k].second);
            EXPECT_EQ(program.entries[k].url, model.entries[k].url);
            EXPECT_EQ(program.entries[k].title, model.entries[k].title);
            written.push_back(model.entries[k]);
        }
        EXPECT_EQ(model.notLoaded, c.notLoaded);
        EXPECT_EQ(program.notLoaded, model.notLoaded);
        EXPECT_EQ(writeBookmarks(program.entries), literal::writeBookmarkFile(written));
    }
    EXPECT_EQ(literal::writeBookmarkFile({{"http://a/", "A,B"}, {"b", ""}}), "http://a/,A,B\r\nb,\r\n");
}
