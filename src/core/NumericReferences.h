#pragma once
// The numeric-reference rule: each "&#" and the five characters after it
// (and a ";" right after those) become a picture reference named by the
// five characters.

#include "core/FragmentText.h"

#include <string>

namespace orvane::converter {

// Appends `fragment` with its numeric references replaced, as the rule's
// pass after pass over the whole fragment would leave it.
void appendReplacingNumericReferences(std::string& out, const FragmentText& fragment);

} // namespace orvane::converter
