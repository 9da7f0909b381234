/*
 * Turns each of the four named entities HTML 1.0 knows back into its character, copying every
 * other byte unchanged.
 */
#include "core/HtmlEntities.h"

#include <array>
#include <utility>

namespace orvane {

std::string readEntities(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 4> kEntities {{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
    }};
    std::string out;
    // The output is never longer than the input, since each entity shrinks to one byte.
    out.reserve(text.size());
    // No Shift-JIS second byte is '&': bytes can be read one by one.
    for (std::size_t i = 0; i < text.size();) {
        bool read = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : kEntities) {
                // Names match case by case and need their ';', so "&AMP;" or "&amp" stays as
                // written.
                if (text.substr(i, name.size()) == name) {
                    out.push_back(c);
                    i += name.size();
                    read = true;
                    break;
                }
            }
        }
        if (!read)
            out.push_back(text[i++]);
    }
    return out;
}

} // namespace orvane
