// Page converter on any bytes. Input: the page address up to the first LF,
// then the page. Besides crashes and sanitizer reports it checks that the
// one-sweep page conversion writes and leaves behind what rewriting every
// fragment on its own would, and that each fragment comes out as its rules
// applied one after the other say, the references and raw emoji read
// literally, pass by pass.

#define FUZZ_TARGET_NAME "converter"
#include "FuzzCheck.h"

#include "pipeline/PageConverter.h"
#include "pipeline/ShiftJis.h"
#include "pipeline/UrlBases.h"
#include "support/LiteralRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace orvane;
using orvane::test::literalRewrite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = input.find('\n');
    if (lf == std::string_view::npos)
        return 0;
    const auto bases = deriveUrlBases(input.substr(0, lf));
    if (!bases)
        return 0;
    const std::string_view page = input.substr(lf + 1);

    PageState start;
    start.SiteRoot = bases->SiteRoot;
    start.BaseDir = bases->BaseDir;
    start.LastLinkUrl = "earlier";
    start.AccessKeyUrl[4] = "stale";
    start.LinkMode = 1;
    start.FreshPage = 1;

    PageState state = start;
    const std::string out = ConvertPageText(page, state);

    // The same page, fragment by fragment.
    PageState expectedState = start;
    expectedState.LinkMode = 0;
    expectedState.FreshPage = 0;
    for (auto& slot : expectedState.AccessKeyUrl)
        slot.clear();
    std::set<std::string> lastLinks = {start.LastLinkUrl};
    std::string expected;
    std::size_t from = 0;
    for (;;) {
        const std::size_t gt = page.find('>', from);
        const std::string_view piece = page.substr(from, gt == std::string_view::npos ? gt : gt - from);
        if (sjis::charCount(piece, 3) >= 3) {
            const std::string fragment = std::string(piece) + ">";
            const std::size_t before = expected.size();
            const PageState stateBefore = expectedState;
            RewriteFragment(expected, fragment, expectedState);
            lastLinks.insert(expectedState.LastLinkUrl);
            // The keywords, found again by the plain character walk.
            const bool href = sjis::findUpper(fragment, "HREF") != std::string_view::npos;
            CHECK(expectedState.LinkMode == (href ? 1 : stateBefore.LinkMode));
            // The access key is looked for in the text with its link made
            // absolute, which may bring one in with the address.
            const bool accessKey = sjis::findUpper(fragment, "ACCESSKEY") != std::string_view::npos
                || (href && sjis::findUpper(MakeAbsolute(fragment, stateBefore).fragment, "ACCESSKEY") != std::string_view::npos);
            if (!accessKey)
                CHECK(expectedState.AccessKeyUrl == stateBefore.AccessKeyUrl);
            // The text, rule by rule, the references and emoji read literally.
            if (sjis::findUpper(fragment, "<BODY") != std::string_view::npos) {
                CHECK(expected.compare(before, std::string::npos, kBodyReplacement) == 0);
            } else if (fragment.size() <= 512) {
                std::string text = fragment;
                if (href) {
                    AbsoluteResult link = MakeAbsolute(text, stateBefore);
                    if (link.rewritten)
                        CHECK(expectedState.LastLinkUrl == link.target);
                    text = std::move(link.fragment);
                }
                if (sjis::findUpper(text, "IMG SRC") != std::string_view::npos)
                    text = MakeAbsolute(text, stateBefore).fragment;
                CHECK(expected.compare(before, std::string::npos, literalRewrite(text)) == 0);
            }
        }
        if (gt == std::string_view::npos)
            break;
        from = gt + 1;
    }

    CHECK(out == expected);
    CHECK(state.LinkMode == expectedState.LinkMode);
    CHECK(state.FreshPage == expectedState.FreshPage);
    CHECK(state.LastLinkUrl == expectedState.LastLinkUrl);
    CHECK(state.AccessKeyUrl == expectedState.AccessKeyUrl);
    CHECK(state.LinkMode == state.FreshPage);
    CHECK(state.LinkMode == 0 || state.LinkMode == 1);
    CHECK(state.SiteRoot == start.SiteRoot && state.BaseDir == start.BaseDir);
    for (const std::string& slot : state.AccessKeyUrl)
        CHECK(slot.empty() || lastLinks.count(slot) == 1);
    return 0;
}
