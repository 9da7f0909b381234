// The page check on any bytes, and on pages of links made from the bytes.
// Any bytes: the size rule (one finding for the page as a whole, an error
// exactly over the limit), lines within the page, each dial key once in
// key order. Pages of links: the dial keys and their warnings as a literal
// model of the handset's rule has them (the last link given a key takes
// it; a key that is no dial key, or given twice, is told of on its line).

#define FUZZ_TARGET_NAME "page check"
#include "FuzzCheck.h"

#include "core/HandsetFacts.h"
#include "core/PageCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kPageUrl = "http://h/d/index.html";
constexpr std::string_view kDialKeys = "0123456789*#";

// Lines end in LF, CR LF or a lone CR, as editors of every system wrote them.
int lineCount(std::string_view page)
{
    int lines = 1;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\n' || (page[i] == '\r' && (i + 1 == page.size() || page[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

int findingsOf(const orvane::PageReport& report, std::string_view kind, std::string_view words, int line)
{
    int n = 0;
    for (const auto& f : report.findings)
        n += (f.kind == kind && f.message.find(words) != std::string::npos && f.line == line) ? 1 : 0;
    return n;
}

void checkAnyPage(std::string_view page)
{
    const orvane::PageReport report = orvane::checkPage(page, kPageUrl, orvane::facts::kScreens[1]);
    CHECK(report.pageBytes == page.size());
    CHECK(report.imageBytes == 0 && report.imagesRead == 0);
    int sizeFindings = 0;
    const int lines = lineCount(page);
    for (const auto& f : report.findings) {
        CHECK(f.line >= 0 && f.line <= lines);
        if (f.kind == "size") {
            ++sizeFindings;
            CHECK(f.line == 0);
            CHECK((f.severity == orvane::Severity::Error) == (page.size() >= std::size_t(orvane::facts::kPageLimit)));
        }
    }
    CHECK(sizeFindings == 1);
    CHECK(report.hasError() == (report.count(orvane::Severity::Error) > 0));
    for (std::size_t i = 0; i < report.keys.size(); ++i) {
        const auto at = kDialKeys.find(report.keys[i].key);
        CHECK(at != std::string_view::npos);
        if (i > 0)
            CHECK(kDialKeys.find(report.keys[i - 1].key) < at);
        CHECK(report.keys[i].line >= 1 && report.keys[i].line <= lines);
    }
}

// A page of links, one or none a line, from pairs of bytes: the first picks
// the key (a dial key, or "x", which is none) and whether a line break
// follows, the second the page the link goes to.
void checkLinkPage(const std::uint8_t* data, std::size_t size)
{
    struct Link {
        char key;
        int page;
        int line;
    };
    std::vector<Link> links;
    std::string page = "<html><body>\n";
    int line = 2;
    for (std::size_t i = 0; i + 1 < size && links.size() < 64; i += 2) {
        const char key = (data[i] & 0x0F) < kDialKeys.size() ? kDialKeys[data[i] & 0x0F] : 'x';
        const int target = data[i + 1] % 50;
        links.push_back({key, target, line});
        page += "<a href=\"p" + std::to_string(target) + ".html\" accesskey=\"" + key + "\">link</a>";
        if (data[i] & 0x80) {
            page += "<br>\n";
            ++line;
        }
    }
    page += "</body></html>\n";
    const orvane::PageReport report = orvane::checkPage(page, kPageUrl, orvane::facts::kScreens[1]);

    // The model: each dial key goes to the last link given it.
    std::array<const Link*, kDialKeys.size()> taken {};
    std::array<int, 80> seen {}; // by line: warnings the model expects
    std::array<int, 80> notDial {};
    for (const Link& link : links) {
        const auto slot = kDialKeys.find(link.key);
        if (slot == std::string_view::npos) {
            ++notDial[std::size_t(link.line)];
            continue;
        }
        if (taken[slot])
            ++seen[std::size_t(link.line)];
        taken[slot] = &link;
    }
    std::vector<orvane::AccessKey> expected;
    for (const Link* link : taken) {
        if (link)
            expected.push_back({link->key, "link", "http://h/d/p" + std::to_string(link->page) + ".html", link->line});
    }
    CHECK(report.keys.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        CHECK(report.keys[i].key == expected[i].key);
        CHECK(report.keys[i].target == expected[i].target);
        CHECK(report.keys[i].line == expected[i].line);
    }
    for (int l = 1; l <= line; ++l) {
        CHECK(findingsOf(report, "accesskey", "the handset takes this later one", l) == seen[std::size_t(l)]);
        CHECK(findingsOf(report, "accesskey", "is no dial key", l) == notDial[std::size_t(l)]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkAnyPage(std::string_view(reinterpret_cast<const char*>(data), size));
    checkLinkPage(data, size);
    return 0;
}
