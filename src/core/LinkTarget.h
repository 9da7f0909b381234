#pragma once
// Where a link leads, found the way a browser finds it: a value relative to
// the page's address (or its BASE) made absolute, with "." and ".." taken
// out. Works on ASCII and Shift-JIS bytes alike.

#include <string>
#include <string_view>

namespace orvane {

// Whether the value starts with a scheme ("http:", "tel:", ...).
bool hasScheme(std::string_view value);

// The value made absolute against base (itself absolute).
std::string resolveLink(std::string_view base, std::string_view value);

// A form of an absolute address for comparing two: scheme and host in lower
// case, runs of "/" in the path made one (servers read "//" as "/"), "." and
// ".." taken out.
std::string comparableAddress(std::string_view address);

} // namespace orvane
