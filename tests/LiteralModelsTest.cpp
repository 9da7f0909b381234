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

// Bases handed to both the model and the program; relative links resolve against kDir,
// root-relative ones against kRoot.
const std::string kRoot = "http://host.example/";
const std::string kDir = "http://host.example/i/menu/";

// Builds the program's page state with the shared bases and a chosen last link; every other field
// keeps its default.
PageState programState(const std::string& lastLink)
{
    PageState state;
    state.SiteRoot = kRoot;
    state.BaseDir = kDir;
    state.LastLinkUrl = lastLink;
    return state;
}

// The same starting state for the model, so both sides begin from identical values.
literal::State modelState(const std::string& lastLink)
{
    literal::State state;
    state.SiteRoot = kRoot;
    state.BaseDir = kDir;
    state.LastLinkUrl = lastLink;
    return state;
}

// Compares the fields the converter changes; each of the model's access-key slots is compared by
// index and a mismatch names its slot.
void expectSameState(const PageState& program, const literal::State& model)
{
    EXPECT_EQ(program.LinkMode, model.LinkMode);
    EXPECT_EQ(program.FreshPage, model.FreshPage);
    EXPECT_EQ(program.LastLinkUrl, model.LastLinkUrl);
    for (std::size_t slot = 0; slot < model.AccessKeyUrl.size(); ++slot)
        EXPECT_EQ(program.AccessKeyUrl[slot], model.AccessKeyUrl[slot]) << "slot " << slot;
}

} // namespace

// The text written for a body tag must be the program's own kBodyReplacement, and the model's
// decode of it must be 99 characters long.
TEST(LiteralModels, BodyStyleIsTheProgramsAndNinetyNineCharacters)
{
    EXPECT_EQ(literal::kLiteralBody, std::string(kBodyReplacement));
    EXPECT_EQ(literal::decode(literal::kLiteralBody).size(), 99u);
}

TEST(LiteralModels, ConverterFragments)
{
    // Every body tag, whatever its attributes, is replaced by this whole text, as the three body
    // rows show.
    const std::string body = literal::kLiteralBody;
    const struct {
        const char* name;
        std::string fragment;
        std::string written;
        int linkMode;
        // The LastLinkUrl expected afterwards; "prev" means the fragment left it alone.
        std::string lastLink; // before: "prev"
        // The one slot expected to hold lastLink: 0 to 9 for the digits, 10 for '*', 11 for '#';
        // every other slot must stay empty.
        int slot; // -1: none
    } cases[] = {
        {.name = "plain tag", .fragment = "<html>", .written = "<html>", .linkMode = 0, .lastLink = "prev", .slot = -1},
        {.name = "body",
            .fragment = "<body bgcolor=\"white\">",
            .written = body,
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "body tests still see the original",
            .fragment = "<body href=\"x\" accesskey=\"2\">",
            .written = body,
            .linkMode = 1,
            .lastLink = "prev",
            .slot = 2},
        {.name = "relative link and key",
            .fragment = "<a href=\"news.html\" accesskey=\"1\">",
            .written = "<a href=\"" + kDir + "news.html\" accesskey=\"1\">",
            .linkMode = 1,
            .lastLink = kDir + "news.html",
            .slot = 1},
        {.name = "root-relative, unquoted key",
            .fragment = "<a href=\"/top.html\" accesskey=2>",
            .written = "<a href=\"http://host.example//top.html\" accesskey=2>",
            .linkMode = 1,
            .lastLink = "http://host.example//top.html",
            .slot = 2},
        {.name = "absolute, # key",
            .fragment = "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">",
            .written = "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">",
            .linkMode = 1,
            .lastLink = "http://other.example/x.html",
            .slot = 11},
        {.name = "* key",
            .fragment = "<a href=\"s\" accesskey=\"*\">",
            .written = "<a href=\"" + kDir + "s\" accesskey=\"*\">",
            .linkMode = 1,
            .lastLink = kDir + "s",
            .slot = 10},
        {.name = "0 key",
            .fragment = "<a href=\"z\" accesskey=\"0\">",
            .written = "<a href=\"" + kDir + "z\" accesskey=\"0\">",
            .linkMode = 1,
            .lastLink = kDir + "z",
            .slot = 0},
        {.name = "9 key",
            .fragment = "<a href=\"n\" accesskey=9>",
            .written = "<a href=\"" + kDir + "n\" accesskey=9>",
            .linkMode = 1,
            .lastLink = kDir + "n",
            .slot = 9},
        {.name = "first quoted value wins",
            .fragment = "<a name=\"n\" href=\"x.html\">",
            .written = "<a name=\"" + kDir + "n\" href=\"x.html\">",
            .linkMode = 1,
            .lastLink = kDir + "n",
            .slot = -1},
        {.name = "unquoted link: the key's value is rewritten",
            .fragment = "<A HREF=plain.html accesskey=\"3\">",
            .written = "<A HREF=plain.html accesskey=\"" + kDir + "3\">",
            .linkMode = 1,
            .lastLink = kDir + "3",
            .slot = -1},
        {.name = "spaced equals",
            .fragment = "<a href=\"a\" accesskey = \"1\">",
            .written = "<a href=\"" + kDir + "a\" accesskey = \"1\">",
            .linkMode = 1,
            .lastLink = kDir + "a",
            .slot = -1},
        {.name = "no equals: the first character",
            .fragment = "1 ACCESSKEY>",
            .written = "1 ACCESSKEY>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = 1},
        {.name = "no equals, a quote first",
            .fragment = "\"7 accesskey>",
            .written = "\"7 accesskey>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = 7},
        {.name = "key without a link takes the last",
            .fragment = "<b accesskey=\"5\">",
            .written = "<b accesskey=\"5\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = 5},
        {.name = "link without quotes",
            .fragment = "<a href=x.html>",
            .written = "<a href=x.html>",
            .linkMode = 1,
            .lastLink = "prev",
            .slot = -1},
        {.name = "HREF hidden in a trail byte",
            .fragment = "<p \x83H"
                        "REF=\"x\">",
            .written = "<p \x83H"
                       "REF=\"x\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "image",
            .fragment = "<img src=\"pic/a.gif\">",
            .written = "<img src=\"" + kDir + "pic/a.gif\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "image, root",
            .fragment = "<IMG SRC=\"/logo.gif\" ALT=\"l\">",
            .written = "<IMG SRC=\"http://host.example//logo.gif\" ALT=\"l\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "image, two spaces",
            .fragment = "<img  src=\"a.gif\">",
            .written = "<img  src=\"a.gif\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "a scheme in capitals is kept",
            .fragment = "<img src=\"HTTP://x/a\">",
            .written = "<img src=\"HTTP://x/a\">",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "http:// in the query is no scheme",
            .fragment = "<a href=\"/cgi?u=http://x\">",
            .written = "<a href=\"http://host.example//cgi?u=http://x\">",
            .linkMode = 1,
            .lastLink = "http://host.example//cgi?u=http://x",
            .slot = -1},
        {.name = "references",
            .fragment = "Sun&#63647;day&#63648</b>",
            .written = "Sun<img src='gif/63647.gif'>day<img src='gif/63648.gif'></b>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "reference, 8 characters",
            .fragment = "&#63647>",
            .written = "<img src='gif/63647.gif'>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "reference, 7 characters",
            .fragment = "&#6364>",
            .written = "<img src='gif/6364>.gif'>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "short reference, 8 characters",
            .fragment = "a&#99;b>",
            .written = "<img src='gif/99;b>.gif'>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "reference, 9 characters",
            .fragment = "a&#12345>",
            .written = "a<img src='gif/12345.gif'>>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "double reference",
            .fragment = "&#&#12345<br>",
            .written = "<img src='gif/<img src='gif/123.g.gif'>if'>45<br>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "raw emoji and the ends of the range",
            .fragment = "\xF8\x40\xF8\x9F\xF9\xB0\xF9\xB1\xF8\x3F>",
            .written = "<img src='gif/63552.gif'><img src='gif/63647.gif'><img src='gif/63920.gif'>\xF9\xB1\xF8\x3F>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
        {.name = "lead byte before an emoji byte",
            .fragment = "\x83\xF8\x9F>",
            .written = "\x83\xF8\x9F>",
            .linkMode = 0,
            .lastLink = "prev",
            .slot = -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        literal::State model = modelState("prev");
        // In the reference rows the five characters after "&#" become the image name whatever they
        // are, and a ';' right after them is dropped: "&#6364>" gives gif/6364>.gif, "&#63647;"
        // gives gif/63647.gif.
        const std::string modelWritten = literal::rewriteFragment(c.fragment, model);
        EXPECT_EQ(modelWritten, c.written);
        // LinkMode and FreshPage both turn 1 just in the rows whose HREF the scan finds, as in
        // "link without quotes" where nothing is rewritten; in "HREF hidden in a trail byte" the H
        // belongs to the double-byte character before it, so the mode stays 0.
        EXPECT_EQ(model.LinkMode, c.linkMode);
        EXPECT_EQ(model.FreshPage, c.linkMode);
        EXPECT_EQ(model.LastLinkUrl, c.lastLink);
        // Only the expected slot may hold lastLink; "key without a link takes the last" files the
        // unchanged "prev" in slot 5.
        for (int slot = 0; slot < 12; ++slot)
            EXPECT_EQ(model.AccessKeyUrl[std::size_t(slot)], slot == c.slot ? c.lastLink : "") << "slot " << slot;

        // The program starts from the same state, and its output and state must equal the model's,
        // not merely the table's.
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
    // All 256 byte values are tried as the access key of a one-link page, converted as a whole
    // page.
    for (int b = 0; b < 256; ++b) {
        const std::string page = "<a href=\"k\" accesskey=\"" + std::string(1, char(b)) + "\">";
        literal::State model = modelState("");
        const std::string modelWritten = literal::convertPage(page, model);
        // filled ends as the highest slot that is not empty, or -1 when all are.
        int filled = -1;
        for (int slot = 0; slot < 12; ++slot)
            if (!model.AccessKeyUrl[std::size_t(slot)].empty())
                filled = slot;
        // Digits map to their value, '*' to 10, '#' to 11 and any other byte to -1, meaning no
        // slot; byte 55, the digit 7, wants slot 7.
        const int want = b >= '0' && b <= '9' ? b - '0' : b == '*' ? 10 : b == '#' ? 11 : -1;
        EXPECT_EQ(filled, want) << "byte " << b;

        PageState program = programState("");
        // The program converts the same page and must write and store exactly what the model did.
        EXPECT_EQ(ConvertPageText(page, program), modelWritten) << "byte " << b;
        expectSameState(program, model);
    }
}

TEST(LiteralModels, ConverterWholePages)
{
    const std::string body = literal::kLiteralBody;
    // Pages are cut at each '>': as the rows show, pieces of fewer than three characters are
    // dropped, a double-byte character counting once, so "<p>" vanishes from the example page and
    // the last piece gets a '>' of its own.
    const struct {
        const char* name;
        std::string page;
        std::string written;
    } cases[] = {
        {"the example page",
            "<html><body bgcolor=\"white\">\r\n<a href=\"news.html\" accesskey=\"1\">News</a><br>\r\n"
            "<a href=\"/top.html\" accesskey=\"#\">Top</a><p>Sun&#63647;\r\n</body></html>\r\n",
            "<html>" + body + "\r\n<a href=\"" + kDir
                + "news.html\" accesskey=\"1\">News</a><br>\r\n"
                  "<a href=\"http://host.example//top.html\" accesskey=\"#\">Top</a>Sun<img src='gif/63647.gif'>\r\n"
                  "</body></html>"},
        {"empty page", "", ""},
        {"short pieces dropped, a kanji counts once", "<p><\x88\x9F>ab>>>x", ""},
        {"last piece gets its >", "<br>text", "<br>text>"},
        {"a lone lead byte before > stands alone", "ab\x83>cd\x83", "ab\x83>cd\x83>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The model starts with a stale slot and LinkMode 1, so the check below shows that
        // converting a page clears the slots.
        literal::State model = modelState("earlier");
        model.AccessKeyUrl[4] = "stale";
        model.LinkMode = 1;
        const std::string modelWritten = literal::convertPage(c.page, model);
        EXPECT_EQ(modelWritten, c.written);
        EXPECT_EQ(model.AccessKeyUrl[4], "");

        // The program gets the same stale start, so expectSameState also covers what it clears and
        // resets.
        PageState program = programState("earlier");
        program.AccessKeyUrl[4] = "stale";
        program.LinkMode = 1;
        EXPECT_EQ(ConvertPageText(c.page, program), modelWritten);
        expectSameState(program, model);
    }
}

TEST(LiteralModels, UrlBases)
{
    // Expected bases per URL; the rows with none are those with fewer than three '/'-separated
    // parts, such as "a/b", "about:blank" and the empty string.
    const struct {
        const char* url;
        const char* siteRoot; // nullptr: no bases
        const char* baseDir;
    } cases[] = {
        {"http://host.example", "http://host.example/", "http://host.example/"},
        {"http://host.example/", "http://host.example/", "http://host.example/"},
        {"http://host.example/dir", "http://host.example/", "http://host.example/"},
        {"http://host.example/i/menu/index.html", "http://host.example/", "http://host.example/i/menu/"},
        // A "/" in the query or the fragment is no folder.
        {"http://host.example/a/b/c.cgi?x=1/2", "http://host.example/", "http://host.example/a/b/"},
        {"http://host.example/sub/rel.html?from=/a/b", "http://host.example/", "http://host.example/sub/"},
        {"http://host.example/sub/p.html#to/x", "http://host.example/", "http://host.example/sub/"},
        {"http://host.example?q=/a/b", "http://host.example/", "http://host.example/"},
        {"file:///home/u/index.html", "file:///", "file:///home/u/"},
        {"a/b/c/d", "a//c/", "a//c/"},
        {"//", "///", "///"},
        {"", nullptr, nullptr},
        {"a/b", nullptr, nullptr},
        {"about:blank", nullptr, nullptr},
    };
    // As the rows show, the root is the first '/'-separated part, two slashes, the third part and
    // a slash, so "a/b/c/d" gives "a//c/"; the base dir adds the folders up to the last '/' before
    // any '?' or '#', so "c.cgi?x=1/2" under /a/b/ gives /a/b/.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto model = literal::urlBases(c.url);
        const auto program = deriveUrlBases(c.url);
        // ASSERT ends the test on a mismatch, since the dereferences below need both sides to hold
        // bases.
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
    // notLoaded counts the lines left out of the list.
    const struct {
        const char* name;
        std::string file;
        Entries entries;
        int notLoaded;
    } cases[] = {
        {.name = "empty file", .file = "", .entries = {}, .notLoaded = 0},
        {.name = "CR LF, CR, lone LF",
            .file = "a,A\r\nb,B\rc,C\nD",
            .entries = {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"D", ""}},
            .notLoaded = 0},
        {.name = "last line needs no end", .file = "a,A\r\nb,B", .entries = {{"a", "A"}, {"b", "B"}}, .notLoaded = 0},
        {.name = "spaces belong to the fields", .file = " a , A \r\n", .entries = {{" a ", " A "}}, .notLoaded = 0},
        {.name = "title keeps its commas",
            .file = "a,one, two,,\r\n",
            .entries = {{"a", "one, two,,"}},
            .notLoaded = 0},
        {.name = "no comma: no title", .file = "a\r\nb,B\r\n", .entries = {{"a", ""}, {"b", "B"}}, .notLoaded = 0},
        {.name = "blank lines passed over",
            .file = "\r\n \t\r\na,A\r\n\r\nb,B\r\n",
            .entries = {{"a", "A"}, {"b", "B"}},
            .notLoaded = 0},
        {.name = "repeated or blank URL left out, reading goes on",
            .file = "a,1\r\n,x\r\na,2\r\n \t,y\r\nb,3\r\n",
            .entries = {{"a", "1"}, {"b", "3"}},
            .notLoaded = 3},
        {.name = "case counts", .file = "a,1\r\nA,2\r\n", .entries = {{"a", "1"}, {"A", "2"}}, .notLoaded = 0},
        {.name = "Japanese title",
            .file = "http://a/,\x93\xFA\x96\x7B\r\n",
            .entries = {{"http://a/", "\x93\xFA\x96\x7B"}},
            .notLoaded = 0},
    };
    // Each line splits at its first comma into URL and title; the "repeated or blank URL" row
    // leaves out ",x", "a,2" and " \t,y", so its notLoaded is 3, while a blank line counts
    // nowhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const literal::BookmarkFile model = literal::readBookmarkFile(c.file);
        const BookmarkReadResult program = readBookmarks(c.file);
        // ASSERT keeps the loop below from indexing past either list.
        ASSERT_EQ(model.entries.size(), c.entries.size());
        ASSERT_EQ(program.entries.size(), model.entries.size());
        // Gathers the model's entries so the model's writer can be compared with the program's.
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
        // Writing the program's entries must give the same text as writing the model's.
        EXPECT_EQ(writeBookmarks(program.entries), literal::writeBookmarkFile(written));
    }
    // Each entry is written as URL, comma, title and CR LF; the title keeps its commas and an
    // empty title still gets its comma.
    EXPECT_EQ(literal::writeBookmarkFile({{"http://a/", "A,B"}, {"b", ""}}), "http://a/,A,B\r\nb,\r\n");
}
