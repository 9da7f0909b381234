// The page check on crafted pages, one per kind of finding, and on pages
// that should give none beyond their size.

#include "core/PageCheck.h"
#include "core/LinkTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace orvane;

namespace {

// Address every page in these tests is checked as, unless a row gives its own; relative links and
// image sources resolve against it, so "x.html" becomes kHigh + "x.html".
const std::string kPageUrl = "http://host.example/dir/page.html";

// A GIF of the given size with `frames` images.
std::string gif(int width, int height, int frames = 1)
{
    // Builds the bytes in order: signature, then width and height as two-byte numbers with the low
    // byte first, so gif(100, 40) writes 100, 0, 40, 0.
    std::string g = "GIF89a";
    g += char(width & 0xFF);
    g += char(width >> 8);
    g += char(height & 0xFF);
    g += char(height >> 8);
    // Three zero bytes finish the screen header, so the file has no global colour table and the
    // frames that follow carry none either.
    g += std::string("\0\0\0", 3);
    // One pass appends one image with its own delay block, so gif(20, 20, 3) holds three and is
    // the animated picture image_animated_on_d expects "3 frames" of.
    for (int k = 0; k < frames; ++k) {
        g += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // graphic control: a delay
        g += '\x2C';
        g += std::string(8, '\0');
        g += '\0'; // no local colour table
        g += std::string("\x02\x02\x44\x01\x00", 5); // code size, one sub-block, end
    }
    // A single closing byte ends the file after the last frame.
    return g + '\x3B';
}

// Twelve fixed bytes, then 20 zero bytes as padding; image_jpeg serves it to show that a picture
// read as JPEG is an error on a 501i, whatever its name.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x30\x00\x40\x03", 12) + std::string(20, '\0');

// Images the tests serve, by their address.
ImageReader reader(std::map<std::string, std::string> images)
{
    // The closure keeps its own copy of the map, so the reader still works after the map argument
    // is gone and checkPage may call it any number of times.
    return [images](const std::string& address) -> ImageBytes {
        const auto found = images.find(address);
        // An address not in the map gives an error carrying "no such file", which image_unreadable
        // expects to find in parentheses in its message.
        if (found == images.end())
            return orvane::Unexpected(std::string("no such file"));
        // Found bytes are returned as they are; the check alone decides what format and size they
        // show.
        return found->second;
    };
}

// One crafted page and the single finding it must give: the test picks the first finding whose
// kind equals `kind` and whose message contains `says`, then checks its severity, line and rule.
struct Case {
    const char* name;
    std::string page;
    // Letter of the handset model handed to facts::screenFor; most rows use 'P', and the image
    // rows that depend on screen size or animation use 'N' or 'D'.
    char model;
    std::map<std::string, std::string> images;
    // Compared whole with Finding::kind, which is the part of the rule name before its dot.
    const char* kind;
    Severity severity;
    // 0 for findings about the whole page, such as the size ones; otherwise the 1-based line where
    // the finding starts.
    int line;
    const char* says; // part of the message
    const char* rule;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

// Folder of kPageUrl, ending in "/": the full address a relative image source resolves to is kHigh
// plus the source.
const std::string kHigh = "http://host.example/dir/";

// A picture a line, i0.gif to i(count-1).gif.
std::string manyImages(int count)
{
    std::string page;
    for (int k = 0; k < count; ++k)
        page += "<img src=\"i" + std::to_string(k) + ".gif\">\n";
    return page;
}

std::vector<Case> cases()
{
    const std::string head = "<html><body>\n";
    // Rows are listed by the finding they provoke; rows with no images in their map make any image
    // the page names unreadable.
    return {
        {.name = "page_over_limit",
            .page = head + std::string(5200, 'x'),
            .model = 'P',
            .images = {},
            .kind = "size",
            .severity = Severity::Error,
            .line = 0,
            .says = "over the 5,120-byte limit",
            .rule = "size.limit"},
        {.name = "page_with_images_over_limit",
            .page = head + "<img src=\"big.gif\">",
            .model = 'P',
            .images = {{kHigh + "big.gif", gif(40, 40) + std::string(5200, '\0')}},
            .kind = "size",
            .severity = Severity::Error,
            .line = 0,
            .says = "with its 1 image",
            .rule = "size.limit"},
        {.name = "page_above_two_kilobytes",
            .page = head + std::string(3000, 'x'),
            .model = 'P',
            .images = {},
            .kind = "size",
            .severity = Severity::Note,
            .line = 0,
            .says = "trouble above 2 KB",
            .rule = "size.trouble"},
        {.name = "element_of_html2",
            .page = head + "<font color=\"red\">red</font>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "<font> came with i-mode HTML 2.0",
            .rule = "html.font"},
        {.name = "attribute_of_html2",
            .page = "<html>\n<body bgcolor=\"#ffffff\">",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "Attribute bgcolor of <body> came with i-mode HTML 2.0",
            .rule = "html.attribute-later"},
        {.name = "attribute_of_html3",
            .page = head + "<a href=\"a.html\" ijam=\"x\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "ijam of <a> came with i-mode HTML 3.0",
            .rule = "html.attribute-later"},
        {.name = "table",
            .page = head + "\n<table><tr><td>x</td><td>y</td></tr></table>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 3,
            .says = "<table> is a table, which no i-mode version has",
            .rule = "html.table"},
        {.name = "frames",
            .page = "<html><frameset><frame src=\"a.html\"></frameset>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 1,
            .says = "<frameset> is frames",
            .rule = "html.frame"},
        {.name = "script",
            .page = head + "<script>document.write('<b>')</script>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 2,
            .says = "<script> is a script",
            .rule = "html.script"},
        {.name = "style_attribute",
            .page = head + "<p style=\"color:red\">x",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 2,
            .says = "Attribute style of <p> is a style sheet",
            .rule = "html.style"},
        {.name = "element_of_no_version",
            .page = head + "<span>x</span>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "<span> is in no i-mode HTML version",
            .rule = "html.unknown"},
        {.name = "bytes_not_shift_jis",
            .page = head + "ok\n\x82\xA0 then \x80 here",
            .model = 'P',
            .images = {},
            .kind = "text",
            .severity = Severity::Error,
            .line = 3,
            .says = "Byte 0x80 at column 9 is no Shift-JIS character",
            .rule = "text.bytes"},
        {.name = "lead_byte_without_trail",
            .page = head + "cut \x82",
            .model = 'P',
            .images = {},
            .kind = "text",
            .severity = Severity::Error,
            .line = 2,
            .says = "at the end of the page",
            .rule = "text.bytes"},
        {.name = "charset_not_shift_jis",
            .page = "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
            .model = 'P',
            .images = {},
            .kind = "encoding",
            .severity = Severity::Error,
            .line = 2,
            .says = "declares charset euc-jp",
            .rule = "encoding.charset"},
        {.name = "access_key_letter",
            .page = head + "<a href=\"a.html\" accesskey=\"a\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "\"a\" is no dial key",
            .rule = "accesskey.not-dial"},
        {.name = "access_key_spaced_equals",
            .page = head + "<a href=\"a.html\" accesskey = \"1\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says = "through spaces around \"=\"",
            .rule = "screen.accesskey"},
        {.name = "access_key_single_quoted",
            .page = head + "<a href=\"a.html\" accesskey='2'>a</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says = "through single quotes",
            .rule = "screen.accesskey"},
        {.name = "access_key_twice",
            .page = head + "<a href=\"a.html\" accesskey=\"3\">a</a>\n<a href=\"b.html\" accesskey=\"3\">b</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 3,
            .says = "given to the link on line 2 too",
            .rule = "accesskey.twice"},
        {.name = "access_key_without_link",
            .page = head + "<a name=\"top\" accesskey=\"4\">top</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "no href",
            .rule = "accesskey.no-href"},
        {.name = "href_unquoted",
            .page = head + "<a href=next.html>n</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says = "looks for \"next.html\" beside the work file",
            .rule = "screen.link-relative"},
        {.name = "href_single_quoted",
            .page = head + "<a href='next.html'>n</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says = "in single quotes",
            .rule = "screen.link-relative"},
        {.name = "href_not_first_double_quoted",
            .page = head + "<a name=\"n\" href=\"next.html\">n</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says = "here name, not its href",
            .rule = "screen.link-relative"},
        // A 501i follows no https link: where the screen goes is moot.
        {.name = "href_https",
            .page = head + "<a href=\"https://secure.example/\">s</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "follows http, mailto and tel links only, not https",
            .rule = "link.scheme"},
        {.name = "href_protocol_relative",
            .page = head + "<a href=\"//other.example/x\">o</a>",
            .model = 'P',
            .images = {},
            .kind = "screen",
            .severity = Severity::Note,
            .line = 2,
            .says
            = "The screen goes to http://host.example///other.example/x where the handset goes to http://other.example/x",
            .rule = "screen.link-elsewhere"},
        {.name = "image_jpeg",
            .page = head + "<img src=\"photo.jpg\">",
            .model = 'P',
            .images = {{kHigh + "photo.jpg", kJpeg}},
            .kind = "image",
            .severity = Severity::Error,
            .line = 2,
            .says = "is JPEG: a 501i shows GIF only",
            .rule = "image.format"},
        {.name = "image_wider_than_screen",
            .page = head + "<img src=\"/wide.gif\">",
            .model = 'P',
            .images = {{"http://host.example/wide.gif", gif(100, 40)}},
            .kind = "image",
            .severity = Severity::Error,
            .line = 2,
            .says = "wider than the P501i's screen (96 dots)",
            .rule = "image.wide"},
        {.name = "image_larger_than_sure_fit",
            .page = head + "<img src=\"tall.gif\">",
            .model = 'N',
            .images = {{kHigh + "tall.gif", gif(94, 80)}},
            .kind = "image",
            .severity = Severity::Warning,
            .line = 2,
            .says = "larger than the 94 x 72",
            .rule = "image.large"},
        {.name = "image_animated_on_d",
            .page = head + "<img src=\"anim.gif\">",
            .model = 'D',
            .images = {{kHigh + "anim.gif", gif(20, 20, 3)}},
            .kind = "image",
            .severity = Severity::Warning,
            .line = 2,
            .says = "animated (3 frames): the D501i/F501i shows only the first",
            .rule = "image.animated"},
        {.name = "web_page_picture_at_a_local_file",
            .page = head + "<img src=\"file:///etc/shadow\">",
            .model = 'P',
            .images = {{"file:///etc/shadow", gif(20, 20)}}, // there, but never to be read
            .kind = "image",
            .severity = Severity::Error,
            .line = 2,
            .says = "Image file:///etc/shadow is a local file: a web page's picture is never read from one",
            .rule = "image.local"},
        {.name = "images_beyond_those_read",
            .page = head + manyImages(53),
            .model = 'P',
            .images = {},
            .kind = "read",
            .severity = Severity::Warning,
            .line = 52,
            .says = "3 more images from here on were not read: the check reads at most 50 images of a page",
            .rule = "read.image-limit"},
        {.name = "image_unreadable",
            .page = head + "<img src=\"gone.gif\">",
            .model = 'P',
            .images = {},
            .kind = "read",
            .severity = Severity::Note,
            .line = 2,
            .says = "could not be read (no such file)",
            .rule = "read.image"},
        {.name = "emoji_used",
            .page = head + "sun \xF8\x9F and &#63648;",
            .model = 'P',
            .images = {},
            .kind = "emoji",
            .severity = Severity::Note,
            .line = 2,
            .says = "Emoji used: F89F F8A0.",
            .rule = "emoji.used"},
        {.name = "emoji_of_later_models",
            .page = head + "\n\xF9\xC0",
            .model = 'P',
            .images = {},
            .kind = "emoji",
            .severity = Severity::Warning,
            .line = 3,
            .says = "F9C0 is outside the 501i's basic set",
            .rule = "emoji.later"},
        {.name = "link_to_other_scheme",
            .page = head + "<a href=\"ftp://files.example/x\">f</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "follows http, mailto and tel links only, not ftp",
            .rule = "link.scheme"},
    };
}

// Runs PageGivesItsFinding once per row of cases().
class FindingTest : public testing::TestWithParam<Case> {};

TEST_P(FindingTest, PageGivesItsFinding)
{
    // GetParam returns the row of this instance; the whole check then runs with that row's model
    // and images.
    const Case& c = GetParam();
    // The model letter must be one screenFor knows, since its result is dereferenced straight
    // away.
    const PageReport report = checkPage(c.page, kPageUrl, *facts::screenFor(c.model), reader(c.images));
    // Only the first matching finding is checked; other findings of the page are allowed, so a
    // page may also give its size note and more.
    const auto found = std::find_if(report.findings.begin(), report.findings.end(),
        [&c](const Finding& f) { return f.kind == c.kind && f.message.find(c.says) != std::string::npos; });
    // Every finding as "line severity kind: message", streamed with each failure so a mismatch
    // shows all the page gave.
    std::string all;
    for (const Finding& f : report.findings)
        all += std::to_string(f.line) + " " + std::string(severityName(f.severity)) + " " + f.kind + ": " + f.message
            + "\n";
    // ASSERT stops this instance when nothing matches, because the EXPECTs below would read
    // through the end iterator.
    ASSERT_NE(found, report.findings.end()) << all;
    EXPECT_EQ(found->severity, c.severity) << all;
    EXPECT_EQ(found->line, c.line) << all;
    EXPECT_EQ(found->rule, c.rule) << all;
}

// Each instance is named after its row; gtest needs these names unique and made of letters, digits
// and underscores, which the rows keep.
INSTANTIATE_TEST_SUITE_P(Pages, FindingTest, testing::ValuesIn(cases()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Pages a 501i shows as written and the screen follows alike: nothing but
// the size note, whatever way their links are written.
TEST(PageCheck, CleanPagesGiveOnlyTheirSize)
{
    // Pages in the subset a 501i knows: quoted hrefs, dial keys and "#", a host root and "../"
    // link, Shift-JIS text, and a second page in capital tags.
    const std::string pages[] = {
        "<html><head><title>t</title></head><body>\n<center>Top</center><hr>\n"
        "<a href=\"next.html\" accesskey=\"1\">Next</a><br>\n<a href=\"/top.html\" accesskey=\"#\">Top</a>\n"
        "<a href=\"../up.html\">Up</a><a href=\"http://other.example/x?a=1\">x</a>\n"
        "\x82\xA0\xB1</body></html>",
        "<HTML><BODY><P ALIGN=\"center\">\x83\x65\x83\x58\x83\x67</P><IMG SRC=\"logo.gif\" ALT=\"logo\"></BODY></HTML>",
    };
    // Each page is checked on its own; the one reader serves logo.gif, a 94 x 72 picture, for the
    // second page.
    for (const std::string& page : pages) {
        const PageReport report
            = checkPage(page, kPageUrl, *facts::screenFor('P'), reader({{kHigh + "logo.gif", gif(94, 72)}}));
        // Exactly one finding, the size note of a page under 2 KB; the message of the last finding
        // is printed to show what came in besides.
        ASSERT_EQ(report.findings.size(), 1u) << report.findings.back().message;
        EXPECT_EQ(report.findings[0].kind, "size");
    }
}

TEST(PageCheck, KeyMapHoldsTheHandsetsKeysWithTextAndTarget)
{
    // Three links carry accesskey "1" twice and "#" once, a fourth has none; the first link's text
    // holds a <b> element.
    const std::string page
        = "<body><a href=\"a.html\" accesskey=\"1\">First <b>link</b></a>\n"
          "<a href=\"/b.html\" accesskey=\"#\">\x83\x4E</a><a href=\"c.html\" accesskey=\"1\">Later</a>"
          "<a href=\"d.html\">no key</a>";
    // No reader is passed: the key map needs no images.
    const PageReport report = checkPage(page, kPageUrl, *facts::screenFor('P'));
    // Two entries, one per distinct key, although three links carry a key: "1" twice collapses to
    // one entry.
    ASSERT_EQ(report.keys.size(), 2u);
    EXPECT_EQ(report.keys[0].key, '1');
    EXPECT_EQ(report.keys[0].text, "Later"); // the later link wins
    EXPECT_EQ(report.keys[0].target, "http://host.example/dir/c.html");
    // Line of the winning link, the second one, not of the first link with key "1".
    EXPECT_EQ(report.keys[0].line, 2);
    EXPECT_EQ(report.keys[1].key, '#');
    EXPECT_EQ(report.keys[1].text, "\x83\x4E");
    // A source starting with "/" resolves against the host root, dropping the "dir/" folder of
    // kPageUrl.
    EXPECT_EQ(report.keys[1].target, "http://host.example/b.html");
}

// The page cycle resolves links against BASE, so the screen goes where the
// handset goes: only the key map tells of it.
TEST(PageCheck, BaseTagMovesTheHandsetsTargets)
{
    // BASE points at another host and folder, so the link's target differs from what kPageUrl
    // alone would give.
    const std::string page = "<head><base href=\"http://mirror.example/site/\"></head><body>\n"
                             "<a href=\"x.html\" accesskey=\"1\">x</a>";
    const PageReport report = checkPage(page, kPageUrl, *facts::screenFor('P'));
    ASSERT_EQ(report.keys.size(), 1u);
    // Resolved against BASE: "x.html" becomes the mirror's folder plus "x.html", not kHigh plus
    // it.
    EXPECT_EQ(report.keys[0].target, "http://mirror.example/site/x.html");
    ASSERT_EQ(report.findings.size(), 1u) << report.findings.back().message;
    // A single size.within finding: since the screen also follows BASE, no screen note appears.
    EXPECT_EQ(report.findings[0].rule, "size.within");
}

// Each use is a finding of its own, for the output to group as it likes.
TEST(PageCheck, RepeatedElementIsAFindingPerUse)
{
    const PageReport report
        = checkPage("<font>a</font>\n<font>b</font><font>c</font>", kPageUrl, *facts::screenFor('P'));
    // Three warnings, one per use, with nothing merged into a single finding.
    ASSERT_EQ(report.count(Severity::Warning), 3);
    const std::pair<int, int> places[] = {{1, 1}, {2, 1}, {2, 15}};
    for (std::size_t k = 0; k < 3; ++k) {
        const Finding& font = report.findings[k + 1]; // after the size note
        EXPECT_EQ(font.message, "<font> came with i-mode HTML 2.0: a 501i ignores it.");
        // Line and column are compared as a pair so a failure shows both numbers.
        EXPECT_EQ(std::pair(font.line, font.column), places[k]);
        // alsoOn stays empty: repeated uses are never folded into the first one's list here.
        EXPECT_TRUE(font.alsoOn.empty());
    }
}

// Each row is a base address, a link value and the address a browser would build; the rows cover
// "..", ".", host root, protocol-relative, query only, a tel link, a base with no path, and a
// local folder.
TEST(LinkTarget, ResolvesAsABrowserDoes)
{
    const struct {
        const char* base;
        const char* value;
        const char* want;
    } rows[] = {
        {"http://h/d/p.html", "x.html", "http://h/d/x.html"},
        {"http://h/d/p.html", "../x.html", "http://h/x.html"},
        {"http://h/d/p.html", "./e/../x.html", "http://h/d/x.html"},
        {"http://h/d/p.html", "/x.html", "http://h/x.html"},
        {"http://h/d/p.html", "//o/x", "http://o/x"},
        {"http://h/d/p.html", "?q=1", "http://h/d/p.html?q=1"},
        {"http://h/d/p.html", "tel:117", "tel:117"},
        {"http://h", "x", "http://h/x"},
        {"file:///m/site/p.html", "sub/", "file:///m/site/sub/"},
    };
    // A failing row prints its base and value joined by " + ".
    for (const auto& row : rows)
        EXPECT_EQ(resolveLink(row.base, row.value), row.want) << row.base << " + " << row.value;
    // comparableAddress lowers scheme and host, folds repeated slashes and removes ".." with its
    // folder: "//a//b/../c" ends as "/a/c".
    EXPECT_EQ(comparableAddress("HTTP://Host.Example//a//b/../c"), "http://host.example/a/c");
}

// One page per behaviour of the rules, with every finding it gives as
// "rule@line:column" in report order; the size note of a page under 2 KB
// is left out.
struct RuleCase {
    // Name used for the gtest instance; must be unique and a valid test name.
    const char* name;
    std::string page;
    // Each expected finding as "rule@line:column" in report order; an empty list means the page
    // gives nothing beyond its size note.
    std::vector<std::string> want;
};

// Lets gtest name a failing RuleCase instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const RuleCase& c)
{
    return out << c.name;
}

// "今日は晴れ。テスト" in each encoding.
const std::string kEucJp = "\xBA\xA3\xC6\xFC\xA4\xCF\xC0\xB2\xA4\xEC\xA1\xA3\xA5\xC6\xA5\xB9\xA5\xC8";
// Used as the undeclared text of the iso_2022_jp case, which expects one encoding.jis finding
// where it starts.
const std::string kJis = "\x1B$B:#F|$O@2$l!#%F%9%H\x1B(B";
// Used by the utf8 case; split across two literals only for line length.
const std::string kUtf8 = "\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x80\x82\xE3\x83\x86\xE3\x82"
                          "\xB9\xE3\x83\x88";
// Split after "\x81" and "\x83" because a hex escape takes every hex digit after it: the "B" and
// "e" that follow would otherwise be read into the escapes.
const std::string kShiftJis = "\x8D\xA1\x93\xFA\x82\xCD\x90\xB0\x82\xEA\x81"
                              "B\x83"
                              "e\x83X\x83g";

// Every page here is checked on model 'P' with no reader, so image sources are never read; each
// row pins every finding it gives, not just one.
std::vector<RuleCase> ruleCases()
{
    const std::string head = "<html><body>\n";
    return {
        // Each part of a table, each use of an element: a finding each.
        {"table_parts", head + "<table><tr><td>a</td>\n<th>b</th></tr></table>",
            {"html.table@2:1", "html.table@2:8", "html.table@2:12", "html.table@3:1"}},
        {"repeated_element", "<font>a</font>\n<font>b</font><font>c</font>",
            {"html.font@1:1", "html.font@2:1", "html.font@2:15"}},
        {"later_element", head + "<blink>a</blink><marquee>b</marquee>", {"html.later@2:1", "html.later@2:17"}},
        {"attribute_of_no_version", head + "<p foo=\"1\">x", {"html.attribute-unknown@2:1"}},

        // Text in other encodings, undeclared: one error where it starts.
        {"euc_jp", head + "<p>" + kEucJp, {"encoding.eucjp@2:4"}},
        {"euc_jp_half_width_katakana", head + "ok \x8E\xC6\x8E\xAD\x8E\xB0\x8E\xBD", {"encoding.eucjp@2:4"}},
        {"iso_2022_jp", head + "\n<p>" + kJis, {"encoding.jis@3:4"}},
        {"utf8", head + "abc" + kUtf8, {"encoding.utf8@2:4"}},
        {"shift_jis_text", head + kShiftJis + "<br>\n\xC6\xAD\xB0\xBD", {}},
        {"shift_jis_half_width_and_emoji", head + "\xC6\xAD\xB0\xBD \xF8\xA1\xF8\xA2", {"emoji.used@2:6"}},
        // The makers' own characters: one warning per use.
        {"nec_row_13", head + "x\x87@y\x87\x8A", {"text.nec13@2:2", "text.nec13@2:5"}},
        {"ibm_extensions", head + "\xEE\xE0\n\xFB\xFC and \xFA@", {"text.ibm@2:1", "text.ibm@3:1", "text.ibm@3:8"}},

        // Links the page cycle handles are no finding; what is left about
        // the simulator's screen is a note.
        {"links_the_screen_handles",
            head
                + "<a href=\"tel:117\">t</a><a href=\"mailto:a@b.example\">m</a>\n"
                  "<a href=\"#top\">t</a> <a href=\"?p=2\">q</a><a name=\"top\"></a>",
            {}},
        {"link_under_base", "<head><base href=\"http://mirror.example/site/\"></head><body>\n<a href=\"x.html\">x</a>",
            {}},
        // The converter keeps a scheme in any case and makes a link counter
        // ("?u=http://...") absolute: the screen goes where the handset goes.
        {"links_with_a_scheme_in_capitals_or_in_the_query",
            head
                + "<a href=\"HTTP://other.example/\">o</a>\n<a href=\"/jump.cgi?u=http://other.example/\">j</a>"
                  "<a href=\"count.cgi?u=http://other.example/\">c</a>",
            {}},
        {"link_the_screen_leaves_relative", head + "<a href=next.html>n</a>", {"screen.link-relative@2:1"}},

        // Structure.
        {"anchor_unclosed", head + "<a href=\"a.html\">a\n<br>text", {"structure.a-unclosed@2:1"}},
        {"anchor_nested", head + "<a href=\"a.html\">a <a href=\"b.html\">b</a></a>", {"structure.a-nested@2:20"}},
        {"anchor_left_open_before_the_next", head + "<a href=\"a.html\">a\n<a href=\"b.html\">b</a>",
            {"structure.a-unclosed@2:1", "structure.a-nested@3:1"}},
        {"img_without_src", head + "<img alt=\"logo\"><img src=\"\">",
            {"structure.img-src@2:1", "structure.img-src@2:17"}},
        {"option_outside_select", head + "<select name=\"s\"><option value=\"1\">a</select>\n<option>b",
            {"structure.option-stray@3:1"}},
        {"input_type_file",
            head + "<form action=\"a.cgi\" method=\"POST\"><input type=\"file\" name=\"f\"><input type=\"TEXT\">",
            {"html.input.type@2:36"}},
        {"img_align_left_right",
            head
                + "<img src=\"a.gif\" align=\"left\"><img src=\"b.gif\" align=\"right\"><img src=\"c.gif\" align=\"middle\">",
            {"html.img.align@2:1", "html.img.align@2:31"}},
        {"form_method", head + "<form action=\"a.cgi\" method=\"put\">", {"html.form.method@2:1"}},
        {"entities",
            head + "a&nbsp;b &copy;\n&hellip; &amp;&lt;&gt;&quot; <a href=\"s.cgi?a=1&b=2\">s</a><!-- &reg; -->",
            {"entity.unknown@2:2", "entity.unknown@2:10", "entity.unknown@3:1"}},
        {"emoji_in_unicode_form", head + "&#xE63E; &#58942;", {"emoji.unicode-ref@2:1", "emoji.unicode-ref@2:10"}},
        {"codes_that_are_no_emoji", head + "&#63818; \xF9J \xF8@ \xF8\x9F",
            {"emoji.nonemoji@2:1", "emoji.nonemoji@2:10", "emoji.nonemoji@2:13", "emoji.used@2:16"}},

        // Under 5 KB means under: 5,120 bytes is over.
        {"size_exactly_the_limit", std::string(5120, 'x'), {"size.limit@0:0"}},
        {"size_a_byte_under_the_limit", std::string(5119, 'x'), {"size.trouble@0:0"}},

        // <meta>: harmless when it declares Shift-JIS.
        {"meta_shift_jis", "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
            {"html.meta@2:1"}},
        {"meta_euc_jp", "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
            {"encoding.charset@2:1"}},
        {"meta_charset_attribute", "<meta charset=\"UTF-8\">", {"encoding.charset@1:1"}},
        {"meta_refresh", "<meta http-equiv=\"Refresh\" content=\"0;URL=next.html\">", {"html.meta-refresh@1:1"}},
    };
}

// Drops size.within, the note every page under 2 KB gives, so rows need list only the findings
// that matter; size.trouble and size.limit stay.
std::vector<std::string> placesOf(const PageReport& report)
{
    std::vector<std::string> places;
    for (const Finding& f : report.findings) {
        if (f.rule != "size.within")
            places.push_back(f.rule + "@" + std::to_string(f.line) + ":" + std::to_string(f.column));
    }
    return places;
}

// Runs PageGivesExactlyItsFindings once per row of ruleCases().
class RuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, PageGivesExactlyItsFindings)
{
    const RuleCase& c = GetParam();
    // No reader: any image the page names is taken as unreadable.
    const PageReport report = checkPage(c.page, kPageUrl, *facts::screenFor('P'));
    // Every finding, size note included, as "rule@line:column message", streamed on failure.
    std::string all;
    for (const Finding& f : report.findings)
        all += f.rule + "@" + std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.message + "\n";
    // Whole-list equality: order, count and places must all match, so an extra or moved finding
    // fails.
    EXPECT_EQ(placesOf(report), c.want) << all;
}

// Names each instance after its RuleCase.
INSTANTIATE_TEST_SUITE_P(Pages, RuleTest, testing::ValuesIn(ruleCases()),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Every page of the tables above, and a page for each thing no version had.
std::vector<PageReport> everyReport()
{
    // Gathers a report for every page the tests build, so the rule-table tests below see each rule
    // the check can give.
    std::vector<PageReport> reports;
    // Pages of cases() are checked with their own model and images, as FindingTest checks them.
    for (const Case& c : cases())
        reports.push_back(checkPage(c.page, kPageUrl, *facts::screenFor(c.model), reader(c.images)));
    // Pages of ruleCases() are checked on 'P' with no reader, as RuleTest checks them.
    for (const RuleCase& c : ruleCases())
        reports.push_back(checkPage(c.page, kPageUrl, *facts::screenFor('P')));
    // Rows with a version are skipped; each row left, a thing no version had, gets a page made for
    // it.
    for (const facts::TagFact& row : facts::tagFacts()) {
        if (row.version != facts::kNever)
            continue;
        // An attribute fact with no element is put on <p>, so "<p attr=\"x\">" tests it.
        const std::string element = row.element.empty() ? "p" : std::string(row.element);
        // An element alone gets "<element>x"; an attribute gets an element tag carrying it with
        // the value "x".
        const std::string page = row.attribute.empty() ? "<" + element + ">x"
                                                       : "<" + element + " " + std::string(row.attribute) + "=\"x\">";
        reports.push_back(checkPage(page, kPageUrl, *facts::screenFor('P')));
    }
    // unreadablePage gives a report for a page that could not be read, so its rule is among those
    // seen.
    reports.push_back(unreadablePage("The page cannot be read."));
    return reports;
}

// Each rule name must be new, hold a dot with text on both sides, and use only lower-case letters,
// digits, dots and hyphens.
TEST(RuleTable, NamesAreUniqueAndSaySomething)
{
    std::set<std::string_view> names;
    for (const RuleInfo& rule : checkRules()) {
        // insert returns false in .second for a name already in the set, which marks a duplicate.
        EXPECT_TRUE(names.insert(rule.name).second) << rule.name;
        const std::size_t dot = rule.name.find('.');
        // The dot must be neither first nor last: "html." or ".x" fail.
        EXPECT_TRUE(dot != std::string_view::npos && dot > 0 && dot + 1 < rule.name.size()) << rule.name;
        EXPECT_TRUE(std::all_of(rule.name.begin(), rule.name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        })) << rule.name;
        // Summaries are more than ten characters and end in a full stop.
        EXPECT_TRUE(rule.summary.size() > 10 && rule.summary.back() == '.') << rule.name;
        // findRule returns the address of this very table entry, not a copy of it.
        EXPECT_EQ(findRule(rule.name), &rule);
        // What is about the simulator never counts against the page.
        if (rule.name.starts_with("screen.")) {
            EXPECT_EQ(rule.severity, Severity::Note) << rule.name;
        }
    }
    // A name absent from the table gives nullptr.
    EXPECT_EQ(findRule("html.nothing"), nullptr);
}

// Every finding of every report must name a rule in the table and match it; every rule in the
// table must also be given by some page.
TEST(RuleTable, EveryFindingFollowsItsRuleAndEveryRuleIsTested)
{
    // Rule names met in any finding, compared with the table at the end.
    std::set<std::string> seen;
    for (const PageReport& report : everyReport()) {
        for (const Finding& f : report.findings) {
            const RuleInfo* rule = findRule(f.rule);
            // ASSERT, since the lines below dereference the rule.
            ASSERT_NE(rule, nullptr) << "no rule for: " << f.message;
            // A finding's severity comes from its rule, never set on its own.
            EXPECT_EQ(f.severity, rule->severity) << f.rule;
            // The kind is the rule name up to the first dot: "html.font" gives "html".
            EXPECT_EQ(f.kind, f.rule.substr(0, f.rule.find('.'))) << f.rule;
            // Line and column are both zero for page-wide findings or both positive, never one
            // without the other.
            EXPECT_EQ(f.line > 0, f.column > 0) << f.rule << " " << f.message;
            // No page of these tests gives a finding with alsoOn filled.
            EXPECT_TRUE(f.alsoOn.empty()) << f.rule;
            seen.insert(f.rule);
        }
    }
    // A rule no page gives fails with its name, so adding a rule needs a page here that provokes
    // it.
    for (const RuleInfo& rule : checkRules())
        EXPECT_TRUE(seen.count(std::string(rule.name))) << rule.name << " is given by no page of the tests";
}

// What the Qt side says in the user's language is the same message: its
// English text (ASCII, the key of its translation) with every place filled
// to give the message exactly, phrases in places that exist.
TEST(RuleTable, EveryFindingCarriesTheTextOfItsMessage)
{
    // The reports of everyReport, and two more pages below that make findings which tell of others
    // left out.
    std::vector<PageReport> reports = everyReport();
    std::string manyTables, manyBadLines;
    // 1005 lines of <td> exceed the thousand findings kept for one rule, so an html.table finding
    // tells of the rest.
    for (int k = 0; k < 1005; ++k)
        manyTables += "<td>\n";
    // Twenty-five lines each with a byte that is no Shift-JIS character, so the text.bytes finding
    // that tells of others is among the reports.
    for (int k = 0; k < 25; ++k)
        manyBadLines += "\x80\n";
    for (const std::string& page : {manyTables, manyBadLines})
        reports.push_back(checkPage(page, kPageUrl, *facts::screenFor('P')));

    // Recursive lambda: it takes itself as `self` to check each phrase nested in a message the
    // same way as the message.
    const auto check = [](const MessageText& m, const std::string& rule, const auto& self) -> void {
        // The text is the key the Qt side translates, so it may not be empty.
        EXPECT_FALSE(m.text.empty()) << rule;
        // Bytes are cast to unsigned char before comparing, so any byte of 0x80 or more counts as
        // non-ASCII.
        EXPECT_TRUE(std::all_of(m.text.begin(), m.text.end(), [](char c) { return (unsigned char)c < 0x80; }))
            << rule << ": " << m.text;
        for (const MessageText& phrase : m.phrases) {
            // Places count from 1, so a phrase for place 2 needs at least two arguments.
            ASSERT_TRUE(phrase.place >= 1 && std::size_t(phrase.place) <= m.args.size()) << rule << ": " << m.text;
            // The argument at the phrase's place holds that phrase's English filled in, so the
            // English message reads the same either way.
            EXPECT_EQ(m.args[std::size_t(phrase.place - 1)], phrase.english()) << rule;
            self(phrase, rule, self);
        }
    };
    // Rules whose messages contain "more", compared with the expected set at the end.
    std::set<std::string> leftOut;
    for (const PageReport& report : reports) {
        for (const Finding& f : report.findings) {
            // The wording filled in must give the finding's message exactly.
            EXPECT_EQ(f.wording.english(), f.message) << f.rule;
            // read.page is checked against its message above but skips the text checks: its text
            // comes from the reader.
            if (f.rule == "read.page")
                continue; // its reason is whatever the reader said
            check(f.wording, f.rule, check);
            // Walks each "%" of the message; a "%" followed by a digit would be a place left
            // unfilled.
            for (std::size_t at = f.message.find('%'); at != std::string::npos; at = f.message.find('%', at + 1))
                EXPECT_FALSE(at + 1 < f.message.size() && isdigit(static_cast<unsigned char>(f.message[at + 1])))
                    << "a place left unfilled: " << f.message;
            // The word "more" marks a finding that tells of others left out.
            if (f.message.find("more") != std::string::npos)
                leftOut.insert(f.rule);
        }
    }
    // Exactly these three rules tell of others: the table past a thousand, images past 50 and
    // bytes on many lines.
    EXPECT_EQ(leftOut, (std::set<std::string> {"html.table", "read.image-limit", "text.bytes"}))
        << "the findings that tell of others";
}

// Every thing no version had must map through groupOf to an html.<group> rule that is an error,
// and its page must give that rule.
TEST(RuleTable, EachThingNoVersionHadIsAnErrorOfItsGroup)
{
    for (const facts::TagFact& row : facts::tagFacts()) {
        // Only rows no version had are checked here.
        if (row.version != facts::kNever)
            continue;
        const std::string group(facts::groupOf(row.element, row.attribute));
        // groupOf gives the part after "html."; the rule must exist in the table.
        const RuleInfo* rule = findRule("html." + group);
        ASSERT_NE(rule, nullptr) << row.element << " " << row.attribute;
        EXPECT_EQ(rule->severity, Severity::Error);
        // Builds the same page everyReport builds for this row.
        const std::string element = row.element.empty() ? "p" : std::string(row.element);
        const PageReport report = checkPage(
            row.attribute.empty() ? "<" + element + ">x" : "<" + element + " " + std::string(row.attribute) + "=\"x\">",
            kPageUrl, *facts::screenFor('P'));
        // The rule must be among the page's findings, not just present in the table.
        EXPECT_TRUE(std::any_of(
            report.findings.begin(), report.findings.end(), [&](const Finding& f) { return f.rule == rule->name; }))
            << row.element << " " << row.attribute;
    }
}

// A page of thousands of one fault gets a report of bounded size.
TEST(PageCheck, FindingsOfOneRuleStopAtAThousand)
{
    // Each "<td>" on its own line: tag k is on line k + 1, 1005 lines in all.
    std::string page;
    for (int k = 0; k < 1005; ++k)
        page += "<td>\n";
    const PageReport report = checkPage(page, kPageUrl, *facts::screenFor('P'));
    ASSERT_EQ(report.findings.size(), 1002u); // the size and 1,000 tags, then the rest told of
    EXPECT_EQ(report.findings[1000].line, 1000);
    const Finding& rest = report.findings.back();
    EXPECT_EQ(rest.rule, "html.table");
    EXPECT_EQ(rest.line, 1001);
    // The count and the rule name fill the message's places.
    EXPECT_EQ(rest.message, "5 more findings of html.table from here on are left out.");
}

// The reader is asked for each image imageAddresses lists, once, and for
// nothing else: the first 50 images of a page; never a web page's local
// file, however its address is written; a local page's local files, as
// before.
TEST(PageCheck, ReaderIsAskedForTheImagesImageAddressesListsOnly)
{
    std::string repeated;
    // k % 60 names i0 to i59 twice over, 120 tags in all, 60 distinct pictures.
    for (int k = 0; k < 120; ++k)
        repeated += "<img src=\"i" + std::to_string(k % 60) + ".gif\">";
    // Expected: each of the first 50 distinct pictures once, in page order, though each appears
    // twice.
    std::vector<std::string> first50;
    for (int k = 0; k < 50; ++k)
        first50.push_back(kHigh + "i" + std::to_string(k) + ".gif");
    // A page of its own on disk, whose local pictures may be read.
    const std::string localPage = "file:///m/site/p.html";
    const struct {
        const char* name;
        std::string page;
        std::string pageUrl;
        std::vector<std::string> asked;
        int local; // image.local findings
    } rows[] = {
        {"web page, local picture", "<img src=\"file:///etc/shadow\"><img src=\"a.gif\">", kPageUrl, {kHigh + "a.gif"},
            1},
        {"web page, capitals and one slash", "<img src=\"FILE:///etc/shadow\"><img src=\"File:/etc/hostname\">",
            kPageUrl, {}, 2},
        {"web page, base at a local folder", "<base href=\"file:///etc/\"><img src=\"shadow\">", kPageUrl, {}, 1},
        {"local page, local pictures", "<img src=\"file:///m/logo.gif\"><img src=\"b.gif\">", localPage,
            {"file:///m/logo.gif", "file:///m/site/b.gif"}, 0},
        {"60 pictures, each twice", repeated, kPageUrl, first50, 0},
    };
    // Each row checks the reader's calls, imageAddresses, the image.local count and imagesRead
    // against one another.
    for (const auto& row : rows) {
        std::vector<std::string> asked;
        // The reader records every address it is asked for and gives a 10 x 10 picture, so a wrong
        // call shows in `asked`.
        const PageReport report = checkPage(
            row.page, row.pageUrl, *facts::screenFor('P'), [&asked](const std::string& address) -> ImageBytes {
                asked.push_back(address);
                return gif(10, 10);
            });
        // Order and count must match: asking twice for an address or once for a skipped one fails.
        EXPECT_EQ(asked, row.asked) << row.name;
        // imageAddresses alone gives the same list as the reader saw, without reading anything.
        EXPECT_EQ(imageAddresses(row.page, row.pageUrl), row.asked) << row.name;
        EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                      [](const Finding& f) { return f.rule == "image.local"; }),
            row.local)
            << row.name;
        // imagesRead counts the addresses read, 50 for the row of 60 pictures.
        EXPECT_EQ(report.imagesRead, int(row.asked.size())) << row.name;
    }
}

// Raw codes and references alike, in the order the page uses them.
TEST(PageCheck, EmojiAreListedInTheOrderOfThePage)
{
    const PageReport report
        = checkPage("<p>\n&#63648; and \xF8\x9F then &#63648; \xF9\xC0", kPageUrl, *facts::screenFor('P'));
    // Each code once, in order of first use, whether raw bytes or a reference: four uses give
    // three codes.
    EXPECT_EQ(report.emoji, (std::vector<unsigned> {0xF8A0, 0xF89F, 0xF9C0}));
    const auto used = std::find_if(
        report.findings.begin(), report.findings.end(), [](const Finding& f) { return f.rule == "emoji.used"; });
    ASSERT_NE(used, report.findings.end());
    EXPECT_EQ(used->message, "Emoji used: F8A0 F89F F9C0.");
    EXPECT_EQ(std::pair(used->line, used->column), std::pair(2, 1));
}

TEST(PageCheck, UnicodeEmojiReferenceNamesItsShiftJisCode)
{
    // Unicode references to emoji, not Shift-JIS codes; "xe757" in lower case is recognised like
    // "xE69C".
    const PageReport report = checkPage("&#xe757; &#xE69C;", kPageUrl, *facts::screenFor('P'));
    // The size note plus one emoji.unicode-ref finding per reference.
    ASSERT_EQ(report.findings.size(), 3u);
    EXPECT_NE(report.findings[1].message.find("&#xe757; is emoji F9FC"), std::string::npos)
        << report.findings[1].message;
    // The message also gives the decimal reference to write instead: 0xF9FC is 63996.
    EXPECT_NE(report.findings[1].message.find("(&#63996;)"), std::string::npos) << report.findings[1].message;
    EXPECT_NE(report.findings[2].message.find("emoji F940"), std::string::npos) << report.findings[2].message;
    // References in Unicode form are not listed as emoji used.
    EXPECT_TRUE(report.emoji.empty());
}

TEST(HandsetFacts, EmojiCodesAndTheMakersCharacters)
{
    // A code with `basic` false is outside the basic set, the case emoji.later warns of.
    const struct {
        unsigned code;
        bool basic;
    } emoji[] = {
        {0xF89E, false},
        {0xF89F, true},
        {0xF8FC, true},
        {0xF940, true},
        {0xF949, true},
        {0xF94A, false},
        {0xF950, true},
        {0xF953, false},
        {0xF95E, true},
        {0xF95F, false},
        {0xF971, false},
        {0xF972, true},
        {0xF980, true},
        {0xF9B0, true},
        {0xF9B1, false},
    };
    // Failing codes print in hex.
    for (const auto& row : emoji)
        EXPECT_EQ(facts::isBasicEmoji(row.code), row.basic) << std::hex << row.code;

    // The Unicode forms follow the codes, skipping the bytes that are no
    // trail byte.
    const std::pair<unsigned, unsigned> unicode[]
        = {{0xE63D, 0}, {0xE63E, 0xF89F}, {0xE69B, 0xF8FC}, {0xE69C, 0xF940}, {0xE6A5, 0xF949}, {0xE6A6, 0},
            {0xE6DA, 0xF97E}, {0xE6DB, 0xF980}, {0xE70C, 0xF9B1}, {0xE757, 0xF9FC}, {0xE758, 0}};
    // Zero means the code point is no emoji; consecutive code points E6DA and E6DB give F97E and
    // F980, skipping F97F.
    for (const auto& [codePoint, code] : unicode)
        EXPECT_EQ(facts::emojiOfUnicode(codePoint), code) << std::hex << codePoint;

    // Ranges of the makers' own characters with a code just outside each edge, which gives None.
    const std::pair<unsigned, facts::VendorSet> vendor[]
        = {{0x873F, facts::VendorSet::None}, {0x8740, facts::VendorSet::NecRow13}, {0x879C, facts::VendorSet::NecRow13},
            {0x879D, facts::VendorSet::None}, {0xED3F, facts::VendorSet::None}, {0xED40, facts::VendorSet::Ibm},
            {0xEEFC, facts::VendorSet::Ibm}, {0xEF40, facts::VendorSet::None}, {0xFA40, facts::VendorSet::Ibm},
            {0xFC4B, facts::VendorSet::Ibm}, {0xFC4C, facts::VendorSet::None}};
    // Failing codes print in hex.
    for (const auto& [code, set] : vendor)
        EXPECT_EQ(facts::vendorSetOf(code), set) << std::hex << code;

    // Element, attribute and value match without regard to case: "IMG" and "Middle" are accepted.
    EXPECT_TRUE(facts::allowsValue("IMG", "align", "Middle"));
    // "left" is not among the values allowed for img align, as the img_align_left_right case
    // shows.
    EXPECT_FALSE(facts::allowsValue("img", "align", "left"));
    EXPECT_TRUE(facts::allowsValue("p", "align", "left")); // no values listed
    // Entity names a 501i knows; "nbsp" is not one, matching the entities rule case.
    EXPECT_TRUE(facts::knowsEntity("quot"));
    EXPECT_FALSE(facts::knowsEntity("nbsp"));
    // Entity names match case exactly: "AMP" is not "amp".
    EXPECT_FALSE(facts::knowsEntity("AMP"));
}

} // namespace
