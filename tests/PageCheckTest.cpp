// The page check on crafted pages, one per kind of finding, and on pages
// that should give none beyond their size.

#include "core/PageCheck.h"
#include "core/LinkTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace orvane;

namespace {

const std::string kPageUrl = "http://host.example/dir/page.html";

// A GIF of the given size with `frames` images.
std::string gif(int width, int height, int frames = 1)
{
    std::string g = "GIF89a";
    g += char(width & 0xFF);
    g += char(width >> 8);
    g += char(height & 0xFF);
    g += char(height >> 8);
    g += std::string("\0\0\0", 3);
    for (int k = 0; k < frames; ++k) {
        g += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // graphic control: a delay
        g += '\x2C';
        g += std::string(8, '\0');
        g += '\0'; // no local colour table
        g += std::string("\x02\x02\x44\x01\x00", 5); // code size, one sub-block, end
    }
    return g + '\x3B';
}

const std::string kJpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x30\x00\x40\x03", 12) + std::string(20, '\0');

// Images the tests serve, by their address.
ImageReader reader(std::map<std::string, std::string> images)
{
    return [images](const std::string& address) -> ImageBytes {
        const auto found = images.find(address);
        if (found == images.end())
            return orvane::Unexpected(std::string("no such file"));
        return found->second;
    };
}

struct Case {
    const char* name;
    std::string page;
    char model;
    std::map<std::string, std::string> images;
    const char* kind;
    Severity severity;
    int line;
    const char* says; // part of the message
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

const std::string kHigh = "http://host.example/dir/";

std::vector<Case> cases()
{
    const std::string head = "<html><body>\n";
    return {
        {.name = "page_over_limit",
            .page = head + std::string(5200, 'x'),
            .model = 'P',
            .images = {},
            .kind = "size",
            .severity = Severity::Error,
            .line = 0,
            .says = "over the 5,120-byte limit"},
        {.name = "page_with_images_over_limit",
            .page = head + "<img src=\"big.gif\">",
            .model = 'P',
            .images = {{kHigh + "big.gif", gif(40, 40) + std::string(5200, '\0')}},
            .kind = "size",
            .severity = Severity::Error,
            .line = 0,
            .says = "with its 1 image"},
        {.name = "page_above_two_kilobytes",
            .page = head + std::string(3000, 'x'),
            .model = 'P',
            .images = {},
            .kind = "size",
            .severity = Severity::Note,
            .line = 0,
            .says = "trouble above 2 KB"},
        {.name = "element_of_html2",
            .page = head + "<font color=\"red\">red</font>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "<font> came with i-mode HTML 2.0"},
        {.name = "attribute_of_html2",
            .page = "<html>\n<body bgcolor=\"#ffffff\">",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "Attribute bgcolor of <body> came with i-mode HTML 2.0"},
        {.name = "attribute_of_html3",
            .page = head + "<a href=\"a.html\" ijam=\"x\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "ijam of <a> came with i-mode HTML 3.0"},
        {.name = "table",
            .page = head + "\n<table><tr><td>x</td><td>y</td></tr></table>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 3,
            .says = "<table> is a table, which no i-mode version has"},
        {.name = "frames",
            .page = "<html><frameset><frame src=\"a.html\"></frameset>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 1,
            .says = "<frameset> is frames"},
        {.name = "script",
            .page = head + "<script>document.write('<b>')</script>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 2,
            .says = "<script> is a script"},
        {.name = "style_attribute",
            .page = head + "<p style=\"color:red\">x",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Error,
            .line = 2,
            .says = "Attribute style of <p> is a style sheet"},
        {.name = "element_of_no_version",
            .page = head + "<span>x</span>",
            .model = 'P',
            .images = {},
            .kind = "html",
            .severity = Severity::Warning,
            .line = 2,
            .says = "<span> is in no i-mode HTML version"},
        {.name = "bytes_not_shift_jis",
            .page = head + "ok\n\x82\xA0 then \x80 here",
            .model = 'P',
            .images = {},
            .kind = "text",
            .severity = Severity::Error,
            .line = 3,
            .says = "Byte 0x80 at column 9 is no Shift-JIS character"},
        {.name = "lead_byte_without_trail",
            .page = head + "cut \x82",
            .model = 'P',
            .images = {},
            .kind = "text",
            .severity = Severity::Error,
            .line = 2,
            .says = "at the end of the page"},
        {.name = "charset_not_shift_jis",
            .page = "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
            .model = 'P',
            .images = {},
            .kind = "text",
            .severity = Severity::Error,
            .line = 2,
            .says = "declares charset euc-jp"},
        {.name = "access_key_letter",
            .page = head + "<a href=\"a.html\" accesskey=\"a\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "\"a\" is no dial key"},
        {.name = "access_key_spaced_equals",
            .page = head + "<a href=\"a.html\" accesskey = \"1\">a</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "through spaces around \"=\""},
        {.name = "access_key_single_quoted",
            .page = head + "<a href=\"a.html\" accesskey='2'>a</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "through single quotes"},
        {.name = "access_key_twice",
            .page = head + "<a href=\"a.html\" accesskey=\"3\">a</a>\n<a href=\"b.html\" accesskey=\"3\">b</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 3,
            .says = "given to the link on line 2 too"},
        {.name = "access_key_without_link",
            .page = head + "<a name=\"top\" accesskey=\"4\">top</a>",
            .model = 'P',
            .images = {},
            .kind = "accesskey",
            .severity = Severity::Warning,
            .line = 2,
            .says = "no href"},
        {.name = "href_unquoted",
            .page = head + "<a href=next.html>n</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "looks for \"next.html\" beside the work file"},
        {.name = "href_single_quoted",
            .page = head + "<a href='next.html'>n</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "in single quotes"},
        {.name = "href_not_first_double_quoted",
            .page = head + "<a name=\"n\" href=\"next.html\">n</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "here name, not its href"},
        {.name = "href_https",
            .page = head + "<a href=\"https://secure.example/\">s</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says
            = "The screen goes to http://host.example/dir/https://secure.example/ where the handset goes to https://secure.example/"},
        {.name = "href_upper_case_scheme",
            .page = head + "<a href=\"HTTP://other.example/\">o</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "only \"http://\" in lower case"},
        {.name = "image_jpeg",
            .page = head + "<img src=\"photo.jpg\">",
            .model = 'P',
            .images = {{kHigh + "photo.jpg", kJpeg}},
            .kind = "image",
            .severity = Severity::Error,
            .line = 2,
            .says = "is JPEG: a 501i shows GIF only"},
        {.name = "image_wider_than_screen",
            .page = head + "<img src=\"/wide.gif\">",
            .model = 'P',
            .images = {{"http://host.example/wide.gif", gif(100, 40)}},
            .kind = "image",
            .severity = Severity::Error,
            .line = 2,
            .says = "wider than the P501i's screen (96 dots)"},
        {.name = "image_larger_than_sure_fit",
            .page = head + "<img src=\"tall.gif\">",
            .model = 'N',
            .images = {{kHigh + "tall.gif", gif(94, 80)}},
            .kind = "image",
            .severity = Severity::Warning,
            .line = 2,
            .says = "larger than the 94 x 72"},
        {.name = "image_animated_on_d",
            .page = head + "<img src=\"anim.gif\">",
            .model = 'D',
            .images = {{kHigh + "anim.gif", gif(20, 20, 3)}},
            .kind = "image",
            .severity = Severity::Warning,
            .line = 2,
            .says = "animated (3 frames): the D501i/F501i shows only the first"},
        {.name = "image_unreadable",
            .page = head + "<img src=\"gone.gif\">",
            .model = 'P',
            .images = {},
            .kind = "read",
            .severity = Severity::Note,
            .line = 2,
            .says = "could not be read (no such file)"},
        {.name = "emoji_used",
            .page = head + "sun \xF8\x9F and &#63648;",
            .model = 'P',
            .images = {},
            .kind = "emoji",
            .severity = Severity::Note,
            .line = 2,
            .says = "Emoji used: F89F F8A0."},
        {.name = "emoji_of_later_models",
            .page = head + "\n\xF9\xC0",
            .model = 'P',
            .images = {},
            .kind = "emoji",
            .severity = Severity::Warning,
            .line = 3,
            .says = "F9C0 is outside the 501i's basic set"},
        {.name = "link_to_other_scheme",
            .page = head + "<a href=\"ftp://files.example/x\">f</a>",
            .model = 'P',
            .images = {},
            .kind = "link",
            .severity = Severity::Warning,
            .line = 2,
            .says = "follows http, mailto and tel links only, not ftp"},
    };
}

class FindingTest : public testing::TestWithParam<Case> {};

TEST_P(FindingTest, PageGivesItsFinding)
{
    const Case& c = GetParam();
    const PageReport report = checkPage(c.page, kPageUrl, *facts::screenFor(c.model), reader(c.images));
    const auto found = std::find_if(report.findings.begin(), report.findings.end(),
        [&c](const Finding& f) { return f.kind == c.kind && f.message.find(c.says) != std::string::npos; });
    std::string all;
    for (const Finding& f : report.findings)
        all += std::to_string(f.line) + " " + std::string(severityName(f.severity)) + " " + f.kind + ": " + f.message
            + "\n";
    ASSERT_NE(found, report.findings.end()) << all;
    EXPECT_EQ(found->severity, c.severity) << all;
    EXPECT_EQ(found->line, c.line) << all;
}

INSTANTIATE_TEST_SUITE_P(Pages, FindingTest, testing::ValuesIn(cases()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Pages a 501i shows as written and the screen follows alike: nothing but
// the size note, whatever way their links are written.
TEST(PageCheck, CleanPagesGiveOnlyTheirSize)
{
    const std::string pages[] = {
        "<html><head><title>t</title></head><body>\n<center>Top</center><hr>\n"
        "<a href=\"next.html\" accesskey=\"1\">Next</a><br>\n<a href=\"/top.html\" accesskey=\"#\">Top</a>\n"
        "<a href=\"../up.html\">Up</a><a href=\"http://other.example/x?a=1\">x</a>\n"
        "\x82\xA0\xB1</body></html>",
        "<HTML><BODY><P ALIGN=\"center\">\x83\x65\x83\x58\x83\x67</P><IMG SRC=\"logo.gif\" ALT=\"logo\"></BODY></HTML>",
    };
    for (const std::string& page : pages) {
        const PageReport report
            = checkPage(page, kPageUrl, *facts::screenFor('P'), reader({{kHigh + "logo.gif", gif(94, 72)}}));
        ASSERT_EQ(report.findings.size(), 1u) << report.findings.back().message;
        EXPECT_EQ(report.findings[0].kind, "size");
    }
}

TEST(PageCheck, KeyMapHoldsTheHandsetsKeysWithTextAndTarget)
{
    const std::string page
        = "<body><a href=\"a.html\" accesskey=\"1\">First <b>link</b></a>\n"
          "<a href=\"/b.html\" accesskey=\"#\">\x83\x4E</a><a href=\"c.html\" accesskey=\"1\">Later</a>"
          "<a href=\"d.html\">no key</a>";
    const PageReport report = checkPage(page, kPageUrl, *facts::screenFor('P'));
    ASSERT_EQ(report.keys.size(), 2u);
    EXPECT_EQ(report.keys[0].key, '1');
    EXPECT_EQ(report.keys[0].text, "Later"); // the later link wins
    EXPECT_EQ(report.keys[0].target, "http://host.example/dir/c.html");
    EXPECT_EQ(report.keys[0].line, 2);
    EXPECT_EQ(report.keys[1].key, '#');
    EXPECT_EQ(report.keys[1].text, "\x83\x4E");
    EXPECT_EQ(report.keys[1].target, "http://host.example/b.html");
}

TEST(PageCheck, BaseTagMovesTheHandsetsTargets)
{
    // The converter ignores BASE: the screen goes elsewhere.
    const std::string page = "<head><base href=\"http://mirror.example/site/\"></head><body>\n<a href=\"x.html\">x</a>";
    const PageReport report = checkPage(page, kPageUrl, *facts::screenFor('P'));
    const auto link = std::find_if(
        report.findings.begin(), report.findings.end(), [](const Finding& f) { return f.kind == "link"; });
    ASSERT_NE(link, report.findings.end());
    EXPECT_NE(link->message.find("where the handset goes to http://mirror.example/site/x.html"), std::string::npos)
        << link->message;
}

TEST(PageCheck, RepeatedElementIsOneFindingWithItsCount)
{
    const PageReport report
        = checkPage("<font>a</font>\n<font>b</font><font>c</font>", kPageUrl, *facts::screenFor('P'));
    ASSERT_EQ(report.count(Severity::Warning), 1);
    const Finding& font = report.findings[1]; // after the size note
    EXPECT_NE(font.message.find("<font> came with i-mode HTML 2.0: a 501i ignores it (3 times on the page)."),
        std::string::npos)
        << font.message;
    EXPECT_EQ(font.line, 1);
}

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
    for (const auto& row : rows)
        EXPECT_EQ(resolveLink(row.base, row.value), row.want) << row.base << " + " << row.value;
    EXPECT_EQ(comparableAddress("HTTP://Host.Example//a//b/../c"), "http://host.example/a/c");
}

} // namespace
