#pragma once
// The page converter: rewrites the raw Shift-JIS text of an i-mode page,
// fragment by fragment, into the page the handset screen shows. Pure: no
// files, no globals; the shared state it reads and writes is passed in.
//
// Where its parts live:
//   PageSweep.cpp        ConvertPageText: one sweep over the page
//   FragmentRules        the rules of one fragment, RewriteFragment, MakeAbsolute
//   RuleTriggers         which rules a text triggers, found in one read
//   NumericReferences    the "&#" rule
//   RawEmoji             the raw-emoji rule
//   PictureReference.h   the picture reference both emoji rules write
//   FragmentText.h       a fragment whose ">" may be implied

#include <array>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr int kAccessKeySlots = 12;

// What one conversion reads (SiteRoot, BaseDir, PageUrl), keeps across
// pages (LastLinkUrl) and rebuilds for every page (the rest). Strings are
// Shift-JIS bytes.
struct PageState {
    std::string SiteRoot;
    std::string BaseDir;
    std::string PageUrl; // the page's own address: where a form without an action sends
    std::string LastLinkUrl;
    std::array<std::string, kAccessKeySlots> AccessKeyUrl;
    short LinkMode = 0;
    short FreshPage = 0;
};

// The fixed style that replaces the page's BODY tag, in Shift-JIS.
extern const std::string_view kBodyReplacement;

// Slot 0-11 for an access-key character ("0"-"9", "*", "#"), or -1.
int accessKeySlot(unsigned char key);

struct AbsoluteResult {
    std::string fragment;
    std::string target;
    bool rewritten = false;
};

// Prefixes the first double-quoted value of a fragment so that it becomes
// an absolute address. Unchanged, with no target, when the fragment has
// fewer than two double quotes. A value that starts with a scheme
// ("http:", "HTTPS:", "tel:", "orvane:": letters, digits, "+", "-" or "."
// after a first letter, then ":") or an anchor "#..." gets no prefix.
AbsoluteResult MakeAbsolute(std::string_view fragment, const PageState& state);

// Rewrites one fragment (a piece of the page with its ">" appended) and
// appends the result to out.
void RewriteFragment(std::string& out, std::string_view fragment, PageState& state);

// Converts a whole page: resets LinkMode, FreshPage and the access-key
// slots, then rewrites every fragment of three characters or more.
std::string ConvertPageText(std::string_view page, PageState& state);

} // namespace orvane
