// ConvertPageText: one sweep over the page, fragment by fragment.

#include "core/FragmentRules.h"
#include "core/PageConverter.h"
#include "core/RuleTriggers.h"
#include "core/ShiftJis.h"

namespace orvane {
namespace {

using converter::FragmentText;
using converter::RuleTriggers;

// Rewrites one piece that some rule touches. `fragment` is the piece with
// its ">", except for the last piece of the page, which has none yet: a
// copy gets it only where a tag rule could read it.
void rewritePiece(std::string& out, std::string_view fragment, bool lastPiece, const RuleTriggers& triggers,
    PageState& state, converter::RewriteBuffers& buffers)
{
    if (!lastPiece) {
        converter::rewriteWithTriggers(out, fragment, triggers, state, buffers);
    } else if (!triggers.tagRuleTriggered()) {
        converter::appendReplacingReferencesAndEmoji(out, FragmentText(fragment, true), triggers);
    } else {
        std::string closed;
        closed.reserve(fragment.size() + 1);
        closed.append(fragment).push_back('>');
        converter::rewriteWithTriggers(out, closed, triggers, state, buffers);
    }
}

} // namespace

std::string ConvertPageText(std::string_view page, PageState& state)
{
    state.LinkMode = 0;
    state.FreshPage = 0;
    for (auto& slot : state.AccessKeyUrl)
        slot.clear();

    std::string out;
    if (page.empty())
        return out;
    converter::reserveForRewrite(out, page);

    // Fragments that no rule touches come out as they went in: runs of them
    // are copied with one append, only the others are rewritten. A piece and
    // its fragment read alike: '>' is never a trail byte, so a lead byte
    // before it stands alone either way.
    converter::RewriteBuffers buffers;
    std::size_t copyFrom = 0; // start of the run not yet copied
    std::size_t pieceStart = 0;
    for (;;) {
        RuleTriggers triggers;
        const std::size_t pieceEnd = converter::findFragmentTriggers(page, pieceStart, triggers);
        const bool lastPiece = pieceEnd == page.size();
        const std::string_view piece = page.substr(pieceStart, pieceEnd - pieceStart);
        // Pieces of two characters or fewer are dropped; any piece of five
        // bytes or more has three characters or more.
        const bool dropped = piece.size() < 5 && sjis::charCount(piece, 3) < 3;
        if (dropped || triggers.anyTriggered()) {
            out.append(page.substr(copyFrom, pieceStart - copyFrom));
            copyFrom = lastPiece ? pieceEnd : pieceEnd + 1;
            if (!dropped)
                rewritePiece(out, page.substr(pieceStart, pieceEnd - pieceStart + !lastPiece), lastPiece, triggers,
                    state, buffers);
        }
        if (lastPiece)
            break;
        pieceStart = pieceEnd + 1;
    }
    if (copyFrom < page.size()) {
        // The last piece was copied as it is: it still needs its ">".
        out.append(page.substr(copyFrom));
        out.push_back('>');
    }
    return out;
}

} // namespace orvane
