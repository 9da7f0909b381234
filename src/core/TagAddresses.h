#pragma once
// The addresses inside a form's and a refresh's tag, made absolute like
// links: the work file lives on the local disk, so a form's relative
// action or a refresh's relative address would otherwise lead there.
// A form without an action sends to the page's own address.

#include "core/PageConverter.h"

#include <string>
#include <string_view>

namespace orvane::converter {

// What goes before a value to make it an address (the prefix rule of
// links): nothing for a value that starts with a scheme ("http:", "tel:",
// "orvane:", any case) or an anchor, the site root for a value from the
// root, else the page's folder.
std::string_view prefixFor(std::string_view value, const PageState& state);

// The fragment (a piece of the page with its ">") with the action of its
// first "<FORM" made absolute, or added when it has none. Unchanged when
// there is nothing to do.
std::string withFormAction(std::string_view fragment, const PageState& state);

// The fragment with the address after "URL=" in the CONTENT of a "<META"
// that names REFRESH made absolute.
std::string withRefreshAddress(std::string_view fragment, const PageState& state);

} // namespace orvane::converter
