#include "core/FragmentRules.h"

#include "core/NumericReferences.h"
#include "core/PictureReference.h"
#include "core/RawEmoji.h"
#include "core/ShiftJis.h"
#include "core/TagAddresses.h"

namespace orvane {

// "\x83" "b" is two pieces so that the "b" is not read into the escape.
const std::string_view kBodyReplacement = "<BODY style='font-family: \x82l\x82r \x83S\x83V\x83"
                                          "b\x83N; font-size: 16pt'"
                                          " link='#000000' vlink='#000000' alink='#000000'>";

namespace converter {
namespace {

// Fragments this long make room for their whole output before writing it.
constexpr std::size_t kLargeFragment = 1 << 16;

// MakeAbsolute, writing into strings the caller keeps. Returns false,
// writing nothing, when the fragment has fewer than two double quotes.
// `fragment` must not lie in `rewritten`.
bool writeAbsolute(std::string_view fragment, const PageState& state, std::string& rewritten, std::string* target)
{
    const std::size_t open = fragment.find('"');
    const std::size_t close = open == std::string_view::npos ? open : fragment.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    const std::string_view value = fragment.substr(open + 1, close - open - 1);
    const std::string_view prefix = prefixFor(value, state);

    rewritten.clear();
    rewritten.append(fragment.substr(0, open + 1)).append(prefix).append(value).append(fragment.substr(close));
    if (target) {
        target->clear();
        target->append(prefix).append(value);
    }
    return true;
}

// The ACCESSKEY rule: the character after the first "=" from the keyword
// on (the first character of the text when there is none), or the one
// after that if it is a double quote, names the slot that gets the last
// link.
void assignAccessKey(std::string_view text, std::size_t keywordAt, PageState& state)
{
    const std::size_t equalsAt = text.find('=', keywordAt);
    std::size_t keyAt = equalsAt == std::string_view::npos ? 0 : equalsAt + 1;
    if (keyAt < text.size() && text[keyAt] == '"')
        ++keyAt;
    if (keyAt < text.size()) {
        const int slot = accessKeySlot(static_cast<unsigned char>(text[keyAt]));
        if (slot >= 0)
            state.AccessKeyUrl[slot] = state.LastLinkUrl;
    }
}

} // namespace

void rewriteWithTriggers(
    std::string& out, std::string_view fragment, RuleTriggers triggers, PageState& state, RewriteBuffers& buffers)
{
    std::string_view text = fragment;
    // The keyword tests read the text they were found in, which is renewed
    // only where a link is rewritten: after a BODY replacement they still
    // see the original fragment.
    bool triggersDescribeText = true; // spares a last read when they do
    bool linkRewritten = false;

    if (triggers.body) {
        text = kBodyReplacement;
        triggersDescribeText = false;
    }

    if (triggers.href) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        if (writeAbsolute(text, state, buffers.link, &state.LastLinkUrl)) {
            linkRewritten = true;
            text = buffers.link;
            triggers = findTriggers(text);
            triggersDescribeText = true;
        }
    }

    if (triggers.accessKeyAt != RuleTriggers::kNone)
        assignAccessKey(linkRewritten ? std::string_view(buffers.link) : fragment, triggers.accessKeyAt, state);

    if (triggers.imgSrc) {
        if (writeAbsolute(text, state, buffers.picture, nullptr)) {
            text = buffers.picture;
            triggersDescribeText = false;
        }
    }

    // A prefix written above may hold a tag's name itself: a text the
    // triggers no longer describe is looked at whole.
    if (triggers.form || !triggersDescribeText) {
        buffers.form = withFormAction(text, state);
        if (buffers.form != text) {
            text = buffers.form;
            triggersDescribeText = false;
        }
    }
    if (triggers.meta || !triggersDescribeText) {
        buffers.refresh = withRefreshAddress(text, state);
        if (buffers.refresh != text) {
            text = buffers.refresh;
            triggersDescribeText = false;
        }
    }

    // The last rules replace what the text itself holds, not what the
    // keyword tests saw.
    const RuleTriggers held = triggersDescribeText ? triggers : findTriggers(text);
    appendReplacingReferencesAndEmoji(out, FragmentText(text, false), held);
}

void appendReplacingReferencesAndEmoji(std::string& out, const FragmentText& fragment, const RuleTriggers& triggers)
{
    if (!triggers.numericReference) {
        if (triggers.rawEmoji)
            appendReplacingRawEmoji(out, fragment.stored());
        else
            out.append(fragment.stored());
        fragment.appendImpliedClose(out); // a character of its own: no emoji takes it in
    } else if (!triggers.rawEmoji) {
        // References only add ASCII: no raw emoji can appear.
        appendReplacingNumericReferences(out, fragment);
    } else {
        std::string replaced;
        appendReplacingNumericReferences(replaced, fragment);
        appendReplacingRawEmoji(out, replaced);
    }
}

void reserveForRewrite(std::string& out, std::string_view text)
{
    // A raw emoji grows by 23 bytes, a numeric reference by at most 20
    // (every '&' is counted as one), links and the BODY style by a little.
    std::size_t ampersands = 0;
    std::size_t emojiLeads = 0;
    // Blocks of a fixed length with byte-wide tallies let the compiler
    // count many bytes at once; the tallies cannot overflow in one block.
    constexpr std::size_t kBlock = 128;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    for (; text.size() - at >= kBlock; at += kBlock) {
        unsigned char blockAmpersands = 0;
        unsigned char blockEmojiLeads = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            blockAmpersands += bytes[at + k] == '&';
            blockEmojiLeads += (bytes[at + k] | 1) == 0xF9;
        }
        ampersands += blockAmpersands;
        emojiLeads += blockEmojiLeads;
    }
    for (; at < text.size(); ++at) {
        ampersands += bytes[at] == '&';
        emojiLeads += (bytes[at] | 1) == 0xF9;
    }
    const std::size_t estimate = text.size() + text.size() / 8
        + emojiLeads * (kPictureOpen.size() + kPictureClose.size() + 3)
        + ampersands * (kPictureOpen.size() + kPictureClose.size()) + kBodyReplacement.size() + 256;
    out.reserve(out.size() + estimate);
}

} // namespace converter

int accessKeySlot(unsigned char key)
{
    if (key >= '0' && key <= '9')
        return key - '0';
    if (key == '*')
        return 10;
    if (key == '#')
        return 11;
    return -1;
}

AbsoluteResult MakeAbsolute(std::string_view fragment, const PageState& state)
{
    AbsoluteResult result;
    result.rewritten = converter::writeAbsolute(fragment, state, result.fragment, &result.target);
    if (!result.rewritten)
        result.fragment = std::string(fragment);
    return result;
}

void RewriteFragment(std::string& out, std::string_view fragment, PageState& state)
{
    if (fragment.size() >= converter::kLargeFragment)
        converter::reserveForRewrite(out, fragment);
    converter::RewriteBuffers buffers;
    converter::rewriteWithTriggers(out, fragment, converter::findTriggers(fragment), state, buffers);
}

} // namespace orvane
