#pragma once
// The rules of one fragment, in order: BODY, HREF, ACCESSKEY, IMG SRC, FORM,
// META refresh, then numeric references and raw emoji. RewriteFragment and MakeAbsolute
// (PageConverter.h) are made of these; the page sweep calls them directly
// with the triggers it has already found.

#include "core/FragmentText.h"
#include "core/PageConverter.h"
#include "core/RuleTriggers.h"

#include <string>
#include <string_view>

namespace orvane::converter {

// Buffers a page conversion reuses from fragment to fragment, so that
// rewriting link after link allocates nothing.
struct RewriteBuffers {
    std::string link; // the fragment with its link made absolute
    std::string picture; // the same with its picture source made absolute
    std::string form; // the same with its form's action made absolute
    std::string refresh; // the same with its refresh's address made absolute
};

// Rewrites `fragment` (with its ">"), whose triggers are `triggers`, and
// appends the result to out.
void rewriteWithTriggers(
    std::string& out, std::string_view fragment, RuleTriggers triggers, PageState& state, RewriteBuffers& buffers);

// The last two rules, given what the fragment holds: numeric references
// first, then raw emoji.
void appendReplacingReferencesAndEmoji(std::string& out, const FragmentText& fragment, const RuleTriggers& triggers);

// Makes room in out for the rewrite of `text` (a page or a fragment), so
// that a large output is not copied again and again while it grows.
void reserveForRewrite(std::string& out, std::string_view text);

} // namespace orvane::converter
