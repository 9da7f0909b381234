/*
 * Checks the page converter against fixed expectations and against the literal model in
 * support/LiteralConverter.h. RewriteFragment rewrites one ">"-terminated fragment into an output
 * string and updates a PageState. ConvertPageText splits a whole page, clears the per-page link
 * state first and rewrites each piece. The table cases pin what one fragment becomes and which
 * state fields change, and a scheme table checks that links, pictures, form actions and refresh
 * targets follow one address rule. Seeded random runs then require the converter, the per-fragment
 * rewrite and the model to agree on both output and state.
 */
#include "core/PageConverter.h"
#include "support/LiteralConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// Held as a std::string so cases can compare against it and concatenate it, as the whole-page
// example does.
const std::string kBody(kBodyReplacement);

PageState menuPage()
{
    // Page http://host.example/i/menu/index.html
    PageState state;
    state.SiteRoot = "http://host.example/";
    state.BaseDir = "http://host.example/i/menu/";
    state.PageUrl = "http://host.example/i/menu/index.html";
    return state;
}

// One row of the fragment table: an input fragment, the exact text it must become, and the state
// one rewrite must leave behind.
struct FragmentCase {
    const char* name;
    std::string fragment;
    std::string written;
    // Expected for both LinkMode and FreshPage, which a single rewrite from menuPage() is expected
    // to set to the same value.
    short linkMode;
    // Also the value the one expected access-key slot must hold.
    std::string lastLink;
    int slot; // -1: no slot assigned
};

// Empty fixture: gtest needs a class to bind the FragmentCase parameter to.
class FragmentTable : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(FragmentTable, RewritesAndUpdatesState)
{
    const FragmentCase& c = GetParam();
    // Each case starts from a fresh menu page, so no link or access key leaks from one row into
    // the next.
    PageState state = menuPage();
    std::string out;
    RewriteFragment(out, c.fragment, state);
    EXPECT_EQ(out, c.written);
    EXPECT_EQ(state.LinkMode, c.linkMode);
    EXPECT_EQ(state.FreshPage, c.linkMode);
    EXPECT_EQ(state.LastLinkUrl, c.lastLink);
    // Every slot is checked, not only the expected one, so a key written to a wrong slot also
    // fails.
    for (int slot = 0; slot < kAccessKeySlots; ++slot)
        EXPECT_EQ(state.AccessKeyUrl[slot], slot == c.slot ? c.lastLink : "") << "slot " << slot;
}

// "news.html" joined to the menu page's BaseDir.
const std::string kNews = "http://host.example/i/menu/news.html";

// The names become test names, so each must be unique and made only of letters, digits and
// underscores. Among the rules the rows pin: the first double-quoted value is made absolute and
// becomes the last link, whichever attribute holds it; digit keys 1, 2 and 5 fill their own slot,
// "*" fills 10 and "#" fills 11. "&#" plus up to five following characters becomes a gif name. Raw
// pairs 0xF840 and 0xF9B0 become their decimal value (0xF89F gives 63647), while 0xF83F and 0xF9B1
// are kept. A form with no action or an empty one gets PageUrl.
INSTANTIATE_TEST_SUITE_P(Converter, FragmentTable,
    ::testing::Values(
        FragmentCase {
            .name = "plain", .fragment = "<html>", .written = "<html>", .linkMode = 0, .lastLink = "", .slot = -1},
        FragmentCase {.name = "body",
            .fragment = "<body bgcolor=\"white\">",
            .written = kBody,
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "body_drops_leading_text",
            .fragment = "\r\n<BODY>",
            .written = kBody,
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "relative_link",
            .fragment = "<a href=\"news.html\" accesskey=\"1\">",
            .written = "<a href=\"" + kNews + "\" accesskey=\"1\">",
            .linkMode = 1,
            .lastLink = kNews,
            .slot = 1},
        FragmentCase {.name = "root_relative",
            .fragment = "<a href=\"/top.html\" accesskey=2>",
            .written = "<a href=\"http://host.example//top.html\" accesskey=2>",
            .linkMode = 1,
            .lastLink = "http://host.example//top.html",
            .slot = 2},
        FragmentCase {.name = "absolute",
            .fragment = "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">",
            .written = "<a href=\"http://other.example/x.html\" ACCESSKEY=\"#\">",
            .linkMode = 1,
            .lastLink = "http://other.example/x.html",
            .slot = 11},
        FragmentCase {.name = "star_key",
            .fragment = "<a href=\"s.html\" accesskey=\"*\">",
            .written = "<a href=\"http://host.example/i/menu/s.html\" accesskey=\"*\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/s.html",
            .slot = 10},
        FragmentCase {.name = "first_quoted_value_wins",
            .fragment = "<a name=\"n\" href=\"x.html\">",
            .written = "<a name=\"http://host.example/i/menu/n\" href=\"x.html\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/n",
            .slot = -1},
        FragmentCase {.name = "unquoted_href",
            .fragment = "<A HREF=plain.html accesskey=\"3\">",
            .written = "<A HREF=plain.html accesskey=\"http://host.example/i/menu/3\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/3",
            .slot = -1},
        FragmentCase {.name = "single_quoted_href",
            .fragment = "<a href='single.html' accesskey=\"*\">",
            .written = "<a href='single.html' accesskey=\"http://host.example/i/menu/*\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/*",
            .slot = -1},
        FragmentCase {.name = "letter_key",
            .fragment = "<a href=\"a.html\" accesskey=\"a\">",
            .written = "<a href=\"http://host.example/i/menu/a.html\" accesskey=\"a\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/a.html",
            .slot = -1},
        FragmentCase {.name = "spaced_equals",
            .fragment = "<a href=\"a.html\" accesskey = \"1\">",
            .written = "<a href=\"http://host.example/i/menu/a.html\" accesskey = \"1\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/a.html",
            .slot = -1},
        FragmentCase {.name = "href_without_quotes",
            .fragment = "<a href=x.html>",
            .written = "<a href=x.html>",
            .linkMode = 1,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "img",
            .fragment = "<img src=\"pic/a.gif\">",
            .written = "<img src=\"http://host.example/i/menu/pic/a.gif\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "img_root",
            .fragment = "<IMG SRC=\"/logo.gif\" ALT=\"logo\">",
            .written = "<IMG SRC=\"http://host.example//logo.gif\" ALT=\"logo\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "img_two_spaces",
            .fragment = "<img  src=\"a.gif\">",
            .written = "<img  src=\"a.gif\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "capital_scheme_is_kept",
            .fragment = "<img src=\"HTTP://x/a.gif\">",
            .written = "<img src=\"HTTP://x/a.gif\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "http_inside_query_is_no_scheme",
            .fragment = "<a href=\"/cgi?u=http://x\">",
            .written = "<a href=\"http://host.example//cgi?u=http://x\">",
            .linkMode = 1,
            .lastLink = "http://host.example//cgi?u=http://x",
            .slot = -1},
        FragmentCase {.name = "empty_value",
            .fragment = "<a href=\"\">",
            .written = "<a href=\"http://host.example/i/menu/\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/",
            .slot = -1},
        FragmentCase {.name = "references",
            .fragment = "Sun&#63647;day&#63648</b>",
            .written = "Sun<img src='gif/63647.gif'>day<img src='gif/63648.gif'></b>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "reference_8_chars",
            .fragment = "&#63647>",
            .written = "<img src='gif/63647.gif'>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "reference_7_chars",
            .fragment = "&#6364>",
            .written = "<img src='gif/6364>.gif'>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "short_reference_8_chars",
            .fragment = "a&#99;b>",
            .written = "<img src='gif/99;b>.gif'>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "short_reference_swallows",
            .fragment = "x&#99;yzw<br>",
            .written = "x<img src='gif/99;yz.gif'>w<br>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "long_reference_keeps_rest",
            .fragment = "x&#1234567;<br>",
            .written = "x<img src='gif/12345.gif'>67;<br>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "reference_at_end",
            .fragment = "abcde&#12",
            .written = "abcde<img src='gif/12.gif'>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        // The second "&#" is swallowed into the first picture name, then
        // replaced on the next pass from inside that name.
        FragmentCase {.name = "double_reference",
            .fragment = "&#&#12345<br>",
            .written = "<img src='gif/<img src='gif/123.g.gif'>if'>45<br>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "raw_emoji",
            .fragment = "a\xF8\x9F"
                        "b>",
            .written = "a<img src='gif/63647.gif'>b>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "raw_emoji_range_ends",
            .fragment = "\xF8\x40\xF9\xB0\xF9\xB1\xF8\x3F>",
            .written = "<img src='gif/63552.gif'><img src='gif/63920.gif'>\xF9\xB1\xF8\x3F>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "reference_code_holds_raw_emoji",
            .fragment = "x&#\xF8\x9F"
                        "1234<br>",
            .written = "x<img src='gif/<img src='gif/63647.gif'>1234.gif'><br>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        // Addresses the screen follows as they are: an anchor of the page,
        // a phone number, a mail address.
        FragmentCase {.name = "anchor_stays_on_the_page",
            .fragment = "<a href=\"#b\" accesskey=\"5\">",
            .written = "<a href=\"#b\" accesskey=\"5\">",
            .linkMode = 1,
            .lastLink = "#b",
            .slot = 5},
        FragmentCase {.name = "phone_link",
            .fragment = "<a href=\"tel:0312345678\">",
            .written = "<a href=\"tel:0312345678\">",
            .linkMode = 1,
            .lastLink = "tel:0312345678",
            .slot = -1},
        FragmentCase {.name = "mail_link_in_capitals",
            .fragment = "<A HREF=\"MAILTO:a@example.com\">",
            .written = "<A HREF=\"MAILTO:a@example.com\">",
            .linkMode = 1,
            .lastLink = "MAILTO:a@example.com",
            .slot = -1},
        FragmentCase {.name = "anchor_of_another_page",
            .fragment = "<a href=\"p.html#b\">",
            .written = "<a href=\"http://host.example/i/menu/p.html#b\">",
            .linkMode = 1,
            .lastLink = "http://host.example/i/menu/p.html#b",
            .slot = -1},
        // A form sends to an address, never to the work file's folder.
        FragmentCase {.name = "form_relative_action",
            .fragment = "<form action=\"s\">",
            .written = "<form action=\"http://host.example/i/menu/s\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_root_action_single_quoted",
            .fragment = "text<FORM method=\"post\" ACTION = '/s'>",
            .written = "text<FORM method=\"post\" ACTION = 'http://host.example//s'>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_bare_action",
            .fragment = "<form action=search.cgi method=get>",
            .written = "<form action=http://host.example/i/menu/search.cgi method=get>",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_absolute_action",
            .fragment = "<form action=\"http://other.example/s\">",
            .written = "<form action=\"http://other.example/s\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_without_action_sends_to_the_page",
            .fragment = "<form method=\"get\">",
            .written = "<form action=\"http://host.example/i/menu/index.html\" method=\"get\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_empty_action_sends_to_the_page",
            .fragment = "<form action=\"\">",
            .written = "<form action=\"http://host.example/i/menu/index.html\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_action_letters_inside_a_double_byte_character",
            .fragment = "<form \x83\x41\x43TION=\"x\">",
            .written = "<form action=\"http://host.example/i/menu/index.html\" \x83\x41\x43TION=\"x\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "refresh",
            .fragment = "<meta http-equiv=\"refresh\" content=\"3;url=p5.html\">",
            .written = "<meta http-equiv=\"refresh\" content=\"3;url=http://host.example/i/menu/p5.html\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "refresh_quoted_root_address",
            .fragment = "<META HTTP-EQUIV=Refresh CONTENT=\"0; URL = '/top.html'\">",
            .written = "<META HTTP-EQUIV=Refresh CONTENT=\"0; URL = 'http://host.example//top.html'\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "refresh_to_another_scheme_is_left_for_the_screen_to_judge",
            .fragment = "<meta http-equiv=\"refresh\" content=\"0;url=file:///etc/hostname\">",
            .written = "<meta http-equiv=\"refresh\" content=\"0;url=file:///etc/hostname\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "form_to_https",
            .fragment = "<form action=\"https://secure.example/s\">",
            .written = "<form action=\"https://secure.example/s\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1},
        FragmentCase {.name = "meta_without_refresh",
            .fragment = "<meta name=\"x\" content=\"url=p.html\">",
            .written = "<meta name=\"x\" content=\"url=p.html\">",
            .linkMode = 0,
            .lastLink = "",
            .slot = -1}),
    [](const auto& info) { return std::string(info.param.name); });

// One rule for every address the converter writes: a value that starts
// with a scheme (a letter, then letters, digits, "+", "-" or ".", then
// ":"), in any case, is kept as written; any other is made absolute, also
// when a scheme stands later in it.
struct SchemeCase {
    // Placed unchanged between each carrier's opening and closing text.
    const char* value;
    std::string address; // where it leads from the menu page
};

// Empty fixture binding the SchemeCase parameter.
class SchemeRule : public ::testing::TestWithParam<SchemeCase> {};

// Each value is placed in four carriers and must be written the same way in all of them, by both
// the converter and the literal model.
TEST_P(SchemeRule, SameForLinkPictureFormAndRefresh)
{
    const SchemeCase& c = GetParam();
    const std::string value = c.value;
    // The link carrier has accesskey "1", so a kept or rewritten link must also land in slot 1.
    const struct {
        std::string before;
        std::string after;
    } carriers[] = {
        {"<a href=\"", "\" accesskey=\"1\">"},
        {"<img src=\"", "\">"},
        {"<form method=\"post\" action=\"", "\">"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=", "\">"},
    };
    for (const auto& carrier : carriers) {
        // Labels any failure with the carrier's opening text, so the report shows which of the
        // four carriers broke.
        SCOPED_TRACE(carrier.before);
        // Fresh state per carrier, so the link carrier's LastLinkUrl cannot carry over into the
        // others.
        PageState state = menuPage();
        // "<br>" has three characters, which is enough for the converter to keep it, so it appears
        // unchanged in the expected text. The page ends in ">", so no final ">" is added.
        const std::string page = "<br>" + carrier.before + value + carrier.after;
        const std::string written = ConvertPageText(page, state);
        EXPECT_EQ(written, "<br>" + carrier.before + c.address + carrier.after);
        // The model is given the same three addresses; its link state starts at its defaults,
        // matching the page reset ConvertPageText performs.
        literal::State model;
        model.SiteRoot = state.SiteRoot;
        model.BaseDir = state.BaseDir;
        model.PageUrl = state.PageUrl;
        EXPECT_EQ(literal::convertPage(page, model), written) << "the model reads it otherwise";
        // Only the link carrier records a last link and an access key; pictures, forms and refresh
        // targets leave them alone.
        if (carrier.before.starts_with("<a ")) {
            EXPECT_EQ(state.LastLinkUrl, c.address);
            EXPECT_EQ(state.AccessKeyUrl[1], c.address);
        }
    }
}

// BaseDir of the menu page; relative values in the rows below are expected after it.
const std::string kMenu = "http://host.example/i/menu/";

// Values starting with "#" are kept too, as in the fragment table's anchor row. A lead byte such
// as 0x83 is not a letter, so a value starting with it has no scheme and is made absolute.
INSTANTIATE_TEST_SUITE_P(Converter, SchemeRule,
    ::testing::Values(
        // Kept: the web's own schemes in any case, the program's own
        // entries and sources, and schemes the screen answers or refuses.
        SchemeCase {"http://other.example/a.html", "http://other.example/a.html"},
        SchemeCase {"HTTP://X/", "HTTP://X/"},
        SchemeCase {"Https://secure.example/", "Https://secure.example/"},
        SchemeCase {"ftp://files.example/f.lzh", "ftp://files.example/f.lzh"},
        SchemeCase {"orvane:sample", "orvane:sample"},
        SchemeCase {"ORVANE:HELP", "ORVANE:HELP"},
        SchemeCase {"orvane-source://3f2a/index.html", "orvane-source://3f2a/index.html"},
        SchemeCase {"mailto:a@example.com", "mailto:a@example.com"},
        SchemeCase {"Tel:0312345678", "Tel:0312345678"},
        SchemeCase {"javascript:void(0)", "javascript:void(0)"},
        SchemeCase {"file:///etc/hostname", "file:///etc/hostname"},
        SchemeCase {"x-y.z+1:rest", "x-y.z+1:rest"},
        SchemeCase {"http:", "http:"},
        // "a" is a scheme by the same rule a browser follows.
        SchemeCase {"a:b.html", "a:b.html"},
        SchemeCase {"#top:x", "#top:x"},
        // Made absolute: a scheme after the start is text of the address.
        SchemeCase {"/jump.cgi?u=http://x.example/", "http://host.example//jump.cgi?u=http://x.example/"},
        SchemeCase {"jump.cgi?u=HTTPS://x.example/", kMenu + "jump.cgi?u=HTTPS://x.example/"},
        SchemeCase {"?go=http://x", kMenu + "?go=http://x"},
        SchemeCase {"./a:b.html", kMenu + "./a:b.html"},
        SchemeCase {"1a:b", kMenu + "1a:b"},
        SchemeCase {"a_b:c", kMenu + "a_b:c"},
        SchemeCase {":x", kMenu + ":x"},
        SchemeCase {"http", kMenu + "http"},
        SchemeCase {"a b:c", kMenu + "a b:c"},
        SchemeCase {"\x83\x41:x", kMenu + "\x83\x41:x"},
        SchemeCase {"\x83h" "ttp://x", kMenu + "\x83h" "ttp://x"}));

// A trail byte that is an ASCII letter never starts a keyword: 0x83 0x48
// is one character with "H" as its second byte, so "\x83HREF" holds no HREF.
TEST(ConverterBoundaries, TrailByteLetterIsNotAKeyword)
{
    PageState state = menuPage();
    std::string out;
    // 0x83 0x40 forms one double-byte character, so the HREF after it starts at a character
    // boundary and is found.
    RewriteFragment(out, "<p \x83\x40HREF=\"x\">", state);
    EXPECT_EQ(state.LinkMode, 1) << "HREF after the double-byte character still counts";

    // Reset between parts, so LinkMode from the first part cannot satisfy the next check.
    state = menuPage();
    out.clear();
    RewriteFragment(out,
        "<p \x83H"
        "REF=\"x\">",
        state); // 0x83 'H' + "REF"
    // Here 'H' is the trail byte of 0x83, leaving only "REF", so no link is seen and the fragment
    // is written back byte for byte.
    EXPECT_EQ(state.LinkMode, 0);
    EXPECT_EQ(out,
        "<p \x83H"
        "REF=\"x\">");

    state = menuPage();
    out.clear();
    // The 'h' after 0x83 is a trail byte, so the value starts with no scheme and BaseDir is put in
    // front of it.
    RewriteFragment(out,
        "<a href=\"\x83h"
        "ttp://x\">",
        state); // no "http://" at a boundary
    EXPECT_EQ(out,
        "<a href=\"http://host.example/i/menu/\x83h"
        "ttp://x\">");

    state = menuPage();
    out.clear();
    // The 'I' is swallowed the same way, so "MG SRC" is not taken for a picture and the source
    // stays relative.
    RewriteFragment(out,
        "\x83I"
        "MG SRC=\"a.gif\">",
        state);
    EXPECT_EQ(out,
        "\x83I"
        "MG SRC=\"a.gif\">");

    // An upper-case trail byte is not folded: the ＭＳ of the body style.
    state = menuPage();
    out.clear();
    // A three-character fragment of two double-byte characters and ">", expected back unchanged.
    RewriteFragment(out, "\x82l\x82r>", state);
    EXPECT_EQ(out, "\x82l\x82r>");
}

// Every lead byte swallows the keyword letter or emoji byte after it, in a
// fragment rewritten alone and in a page. (0xF8 and 0xF9 would make raw
// emoji of the letters.)
TEST(ConverterBoundaries, EveryLeadByteHidesWhatFollows)
{
    // Walks every lead byte. Values 0xA0 through 0xDF are not lead bytes, and 0xF8 and 0xF9 are
    // skipped because they would start raw pictures instead.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if ((lead > 0x9F && lead < 0xE0) || lead == 0xF8 || lead == 0xF9)
            continue;
        const std::string l(1, static_cast<char>(lead));
        // A lead byte sits before each keyword and before a raw picture pair, so nothing in the
        // fragment may be recognised.
        const std::string fragment
            = "<p " + l + "HREF=\"x\" " + l + "accesskey=\"1\" " + l + "img src=\"y\" " + l + "\xF8\x9F>";
        PageState state = menuPage();
        std::string out;
        RewriteFragment(out, fragment, state);
        EXPECT_EQ(out, fragment) << "lead " << lead;
        // The same state is reused. ConvertPageText clears link state per page, and the fragment
        // is long enough to be kept, so it must come back unchanged.
        EXPECT_EQ(ConvertPageText(fragment, state), fragment) << "lead " << lead;
        // Checked after the whole-page call, which must not have set a link either.
        EXPECT_EQ(state.LinkMode, 0) << "lead " << lead;
        EXPECT_EQ(state.AccessKeyUrl[1], "") << "lead " << lead;
    }
}

TEST(ConverterBoundaries, InvalidBytesPassThrough)
{
    PageState state = menuPage();
    // Lone lead bytes, a lead before ">", bytes 0x80, 0xA0 and 0xFD-0xFF.
    const std::string page = "<p>\x81\x20\x80\xA0\xFD\xFE\xFF\x9F>abc\xE0";
    const std::string out = ConvertPageText(page, state);
    EXPECT_EQ(out, "\x81\x20\x80\xA0\xFD\xFE\xFF\x9F>abc\xE0>");
}

TEST(ConverterPage, WholePageExample)
{
    PageState state = menuPage();
    // Stale values that the page reset must clear before the page is converted.
    state.AccessKeyUrl[5] = "stale";
    state.LinkMode = 1;
    const std::string page = "<html><body bgcolor=\"white\">\r\n<a href=\"news.html\" accesskey=\"1\">News</a><br>\r\n"
                             "<a href=\"/top.html\" accesskey=\"#\">Top</a><p>Sun&#63647;\r\n</body></html>\r\n";
    // The "<p" piece and the final CR LF piece are too short and are dropped. The body tag becomes
    // kBody, and the CR LF after it stays at the front of the next fragment.
    const std::string expected = "<html>" + kBody
        + "\r\n<a href=\"http://host.example/i/menu/news.html\" accesskey=\"1\">News</a><br>\r\n"
          "<a href=\"http://host.example//top.html\" accesskey=\"#\">Top</a>Sun<img src='gif/63647.gif'>\r\n"
          "</body></html>";
    EXPECT_EQ(ConvertPageText(page, state), expected);
    // Set again by the page's links after the reset cleared the value of 1 given above.
    EXPECT_EQ(state.LinkMode, 1);
    EXPECT_EQ(state.FreshPage, 1);
    EXPECT_EQ(state.AccessKeyUrl[1], kNews);
    // The "#" key fills slot 11, as in the fragment table.
    EXPECT_EQ(state.AccessKeyUrl[11], "http://host.example//top.html");
    // The stale slot was cleared by the reset and no key on this page refilled it.
    EXPECT_EQ(state.AccessKeyUrl[5], "");
    // The later of the page's two links.
    EXPECT_EQ(state.LastLinkUrl, "http://host.example//top.html");
}

TEST(ConverterPage, EmptyAndShortPiecesAndReset)
{
    // Every link field is set beforehand, so the checks below show which ones an empty page
    // resets.
    PageState state = menuPage();
    state.LinkMode = 1;
    state.FreshPage = 1;
    state.AccessKeyUrl[3] = "x";
    state.LastLinkUrl = "kept";
    // An empty page writes nothing but still performs the reset.
    EXPECT_EQ(ConvertPageText("", state), "");
    EXPECT_EQ(state.LinkMode, 0);
    EXPECT_EQ(state.FreshPage, 0);
    EXPECT_EQ(state.AccessKeyUrl[3], "");
    EXPECT_EQ(state.LastLinkUrl, "kept") << "the last link is never cleared";

    // "<p" has two characters and is dropped with its ">"; so is a final CR LF.
    EXPECT_EQ(ConvertPageText("<p><br>\r\n", state), "<br>");
    // A double-byte character counts as one: "<" + one kanji is two characters.
    EXPECT_EQ(ConvertPageText("<\x88\x9F>ab>", state), "");
    // Three empty pieces and a final empty one: all dropped.
    EXPECT_EQ(ConvertPageText(">>>", state), "");
}

TEST(ConverterPage, AccessKeyUsesLastLinkOfEarlierFragmentOrPage)
{
    PageState state = menuPage();
    // After this page, "one.html" made absolute is the last link.
    ConvertPageText("<a href=\"one.html\">", state);
    // A new page whose access key sits on a tag without a link inherits the
    // previous page's last link; a later link with the same key wins.
    ConvertPageText("<input accesskey=\"5\"><a href=\"two.html\" accesskey=\"5\"><b accesskey=\"6\">", state);
    // The input tag first filled slot 5 with one.html; the link's own key then overwrote it.
    EXPECT_EQ(state.AccessKeyUrl[5], "http://host.example/i/menu/two.html");
    EXPECT_EQ(state.AccessKeyUrl[6], "http://host.example/i/menu/two.html");

    // No "=" at all: the fragment's first character is taken.
    state = menuPage();
    state.LastLinkUrl = "L";
    std::string out;
    // "1" is the fragment's first character, so slot 1 takes LastLinkUrl as it stands, without
    // making it absolute.
    RewriteFragment(out, "1 ACCESSKEY>", state);
    EXPECT_EQ(state.AccessKeyUrl[1], "L");
}

TEST(ConverterPage, BodyTagTestsStillSeeTheOriginalFragment)
{
    PageState state = menuPage();
    state.LastLinkUrl = "prev";
    std::string out;
    // The fragment holds "href" without "=" and a key after it, and is replaced as a whole by
    // kBody.
    RewriteFragment(out, "<body link=\"x\" href accesskey=\"2\" &#63647>", state);
    // The replacement has no double quotes: nothing to make absolute, so the
    // access key takes the earlier link; the reference is gone with the text.
    EXPECT_EQ(out, kBody);
    // The bare "href" word in the original fragment is enough to set LinkMode.
    EXPECT_EQ(state.LinkMode, 1);
    EXPECT_EQ(state.AccessKeyUrl[2], "prev");
}

TEST(ConverterPage, ManyReferencesInOneFragment)
{
    // Linear-time rewrite must equal the literal pass-by-pass reading.
    PageState state = menuPage();
    std::string page;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        page += "&#63647;";
        expected += "<img src='gif/63647.gif'>";
    }
    // The page has no ">" at all, so one is appended after the single piece.
    EXPECT_EQ(ConvertPageText(page, state), expected + ">");
}

} // namespace

namespace {

// The fragment as the rules read literally rewrite it, on the menu page.
std::string literalRewrite(const std::string& fragment)
{
    // PageUrl keeps its default; the random fragments below are built from pieces that cannot
    // spell a form tag.
    literal::State state;
    state.SiteRoot = menuPage().SiteRoot;
    state.BaseDir = menuPage().BaseDir;
    return literal::rewriteFragment(fragment, state);
}

TEST(ConverterReferences, SinglePassMatchesLiteralReading)
{
    // Pieces that build references, raw picture pairs, a lone lead byte, a lone 0xF9 and ">", so
    // that references, lead bytes and fragment ends collide often.
    const std::string alphabet[] = {"&", "#", ";", "1", "x", "\xF8\x9F", "\x83", "\xF9", ">", "&#"};
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run builds the same 20000 fragments and
    // a failure can be reproduced.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 20000; ++round) {
        std::string f;
        // Lengths 0 to 23 pieces, so the empty fragment is covered as well.
        const int len = int(next() % 24);
        for (int i = 0; i < len; ++i)
            f += alphabet[(next() >> 8) % std::size(alphabet)];
        PageState state = menuPage();
        std::string out;
        RewriteFragment(out, f, state);
        // ASSERT stops the test at the first mismatch and prints the offending fragment.
        ASSERT_EQ(out, literalRewrite(f)) << "fragment: " << f;
    }
    // Chains of "&#" that feed each other through the picture names.
    for (const std::string f : {"&#&#&#&#&#&#<br>", "&#&#&#&#&#&#&#&#&#&#&#&#&#&#>", "xx&#;&#;&#;&#;;;;;>"}) {
        PageState state = menuPage();
        std::string out;
        RewriteFragment(out, f, state);
        EXPECT_EQ(out, literalRewrite(f)) << f;
    }
}

} // namespace

namespace {

// The page converter copies fragments that no rule touches without looking
// at them again; on any page it must write what rewriting every fragment
// would, and leave the same state behind.
TEST(ConverterPage, MatchesRewritingEveryFragment)
{
    // Tokens mix whole tags, pieces of keywords that only form a rule when joined, references, raw
    // picture bytes, lead and trail bytes and plain text.
    const std::string tokens[] = {
        "<a href=\"n.html\" accesskey=\"1\">",
        "<A HREF=\"/t.html\" ACCESSKEY=\"#\">",
        "<a hReF='q'>",
        "<BODY>",
        "<body bgcolor=\"w\">",
        "<img src=\"p.gif\">",
        "<IMG SRC=\"/l.gif\">",
        "<br>",
        "<p>",
        "<hr>",
        "</a>",
        ">",
        ">>",
        "href",
        "HREF",
        "hre",
        "accesskey",
        "aCCessKeY",
        "acce",
        "img src",
        "IMG  SRC",
        "<bod",
        "<b",
        "<bo",
        "ab",
        "i",
        "h",
        "a",
        "\"",
        "=",
        "=\"5\"",
        "&#",
        "&#63647;",
        "&#1;",
        "&",
        "#",
        ";",
        "12345",
        " ",
        "\r\n",
        "\xF8\x9F",
        "\xF8\x40",
        "\xF9\xB0",
        "\xF9\xB1",
        "\xF8",
        "\xF9",
        "\x83",
        "\x81",
        "\x83H",
        "\x83h",
        "\x82\xA0",
        "\x93\xFA\x96{\x8C\xEA",
        "\x88\x9F",
        "\x80",
        "\xA0",
        "\xFD",
        "plain text of some length, no rule in it ",
    };
    // Fixed seed, so the 4000 pages are the same on every run.
    std::uint32_t seed = 2024;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 4000; ++round) {
        std::string page;
        const int count = int(next() % 60);
        for (int k = 0; k < count; ++k)
            page += tokens[(next() >> 8) % std::size(tokens)];

        // Starting values: a last link, a stale slot and a set LinkMode that a page must reset.
        PageState expectedState = menuPage();
        expectedState.LastLinkUrl = "earlier";
        expectedState.AccessKeyUrl[4] = "stale";
        expectedState.LinkMode = 1;
        // Copied before the reset below, so ConvertPageText starts from the unreset values.
        PageState state = expectedState;
        // Applies by hand what ConvertPageText does at the start of a page: LinkMode, FreshPage
        // and every slot cleared (slot 4 is the only one set), with LastLinkUrl kept.
        expectedState.LinkMode = 0;
        expectedState.FreshPage = 0;
        expectedState.AccessKeyUrl[4].clear();
        std::string expected;
        std::size_t start = 0;
        // Splits the page at each ">". A piece of three or more characters, with a double-byte
        // character counted once, is rewritten with its ">" put back; shorter pieces and their ">"
        // are dropped.
        for (;;) {
            const std::size_t gt = page.find('>', start);
            const std::string piece = page.substr(start, gt == std::string::npos ? std::string::npos : gt - start);
            if (literal::decode(piece).size() >= 3)
                RewriteFragment(expected, piece + ">", expectedState);
            // The text after the last ">" is handled once more above before the loop ends, which
            // is how a final piece gets its appended ">".
            if (gt == std::string::npos)
                break;
            start = gt + 1;
        }

        // And as the rules read literally convert the page.
        literal::State model;
        model.SiteRoot = expectedState.SiteRoot;
        model.BaseDir = expectedState.BaseDir;
        model.LastLinkUrl = "earlier";
        model.AccessKeyUrl[4] = "stale";
        // The model, rewriting every fragment, must agree with the hand-split expectation on the
        // text, LinkMode, the last link and every slot.
        ASSERT_EQ(literal::convertPage(page, model), expected) << "page: " << page;
        ASSERT_EQ(model.LinkMode, expectedState.LinkMode) << "page: " << page;
        ASSERT_EQ(model.LastLinkUrl, expectedState.LastLinkUrl) << "page: " << page;
        for (int slot = 0; slot < kAccessKeySlots; ++slot)
            ASSERT_EQ(model.AccessKeyUrl[slot], expectedState.AccessKeyUrl[slot]) << "page: " << page;

        // Finally the page converter, which may skip fragments no rule touches, must leave exactly
        // the same text and state.
        ASSERT_EQ(ConvertPageText(page, state), expected) << "page: " << page;
        ASSERT_EQ(state.LinkMode, expectedState.LinkMode) << "page: " << page;
        ASSERT_EQ(state.FreshPage, expectedState.FreshPage) << "page: " << page;
        ASSERT_EQ(state.LastLinkUrl, expectedState.LastLinkUrl) << "page: " << page;
        ASSERT_EQ(state.AccessKeyUrl, expectedState.AccessKeyUrl) << "page: " << page;
    }
}

} // namespace
