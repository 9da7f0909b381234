#pragma once
// A page's title, as the handset used it to name a bookmark.

#include <string>
#include <string_view>

namespace orvane {

// The text of the page's first <title>, on Shift-JIS bytes: tags within it
// dropped, &amp; &lt; &gt; &quot; read, runs of white space as one space,
// trimmed. Empty when the page has no title, or an empty one.
// At most kMaxTitleBytes, cut between characters: a title left open runs to
// the end of the page.
inline constexpr std::size_t kMaxTitleBytes = 256;
std::string pageTitle(std::string_view page);

} // namespace orvane
