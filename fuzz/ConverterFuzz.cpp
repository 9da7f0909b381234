// Page converter on any bytes. Input: the page address up to the first LF,
// then the page. Besides crashes and sanitizer reports it checks that the
// page, every fragment of it and the first quoted value made absolute come
// out as the rules read literally say, and that the state left behind
// agrees: link mode, the last link and each access-key slot.

#define FUZZ_TARGET_NAME "converter"
#include "FuzzCheck.h"

#include "core/PageConverter.h"
#include "support/LiteralConverter.h"
#include "support/LiteralUrlBases.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orvane;

namespace {

bool sameState(const PageState& program, const literal::State& model)
{
    return program.LinkMode == model.LinkMode && program.FreshPage == model.FreshPage
        && program.LastLinkUrl == model.LastLinkUrl && program.SiteRoot == model.SiteRoot
        && program.BaseDir == model.BaseDir && program.PageUrl == model.PageUrl
        && std::equal(program.AccessKeyUrl.begin(), program.AccessKeyUrl.end(), model.AccessKeyUrl.begin(),
            model.AccessKeyUrl.end());
}

literal::State modelOf(const PageState& state)
{
    literal::State model;
    model.SiteRoot = state.SiteRoot;
    model.BaseDir = state.BaseDir;
    model.PageUrl = state.PageUrl;
    model.LastLinkUrl = state.LastLinkUrl;
    for (std::size_t k = 0; k < model.AccessKeyUrl.size(); ++k)
        model.AccessKeyUrl[k] = state.AccessKeyUrl[k];
    model.LinkMode = state.LinkMode;
    model.FreshPage = state.FreshPage;
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = input.find('\n');
    if (lf == std::string_view::npos)
        return 0;
    const auto bases = literal::urlBases(input.substr(0, lf));
    if (!bases)
        return 0;
    const std::string_view page = input.substr(lf + 1);

    // Left from an earlier page: the last link carries over, the rest is
    // rebuilt.
    PageState start;
    start.SiteRoot = bases->SiteRoot;
    start.BaseDir = bases->BaseDir;
    start.PageUrl = std::string(input.substr(0, lf));
    start.LastLinkUrl = "earlier";
    start.AccessKeyUrl[4] = "stale";
    start.LinkMode = 1;
    start.FreshPage = 1;

    PageState state = start;
    literal::State model = modelOf(start);
    CHECK(ConvertPageText(page, state) == literal::convertPage(page, model));
    CHECK(sameState(state, model));

    // Fragment by fragment, each from the state the model left before it.
    literal::State before = modelOf(start);
    for (const std::string& fragment : literal::fragmentsOf(page)) {
        PageState one = start;
        one.LastLinkUrl = before.LastLinkUrl;
        one.AccessKeyUrl = {};
        for (std::size_t k = 0; k < before.AccessKeyUrl.size(); ++k)
            one.AccessKeyUrl[k] = before.AccessKeyUrl[k];
        one.LinkMode = short(before.LinkMode);
        one.FreshPage = short(before.FreshPage);
        std::string out = "kept";
        RewriteFragment(out, fragment, one);
        CHECK(out == "kept" + literal::rewriteFragment(fragment, before));
        CHECK(sameState(one, before));
    }

    // The whole page taken as one fragment's text, made absolute.
    const AbsoluteResult link = MakeAbsolute(page, start);
    const literal::Absolute expected = literal::makeAbsolute(literal::decode(page), modelOf(start));
    CHECK(link.rewritten == expected.rewritten);
    CHECK(link.fragment == literal::encode(expected.fragment));
    CHECK(link.target == literal::encode(expected.target));
    return 0;
}
