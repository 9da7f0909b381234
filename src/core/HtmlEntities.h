#pragma once
// The named character references of i-mode HTML 1.0 in text or in an
// attribute's value.

#include <string>
#include <string_view>

namespace orvane {

// The text with &amp; &lt; &gt; and &quot; read as the characters they
// name; anything else is left as it stands.
std::string readEntities(std::string_view text);

} // namespace orvane
