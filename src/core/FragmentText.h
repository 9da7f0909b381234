#pragma once
// A fragment whose closing ">" may be implied rather than stored: the last
// piece of a page gets its ">" only in the output, which spares copying a
// piece that may be the whole page.

#include "core/ShiftJis.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace orvane::converter {

class FragmentText {
public:
    FragmentText(std::string_view stored, bool closeImplied)
        : m_stored(stored)
        , m_closeImplied(closeImplied)
    {
    }

    std::string_view stored() const { return m_stored; }
    std::size_t size() const { return m_stored.size() + m_closeImplied; }
    char operator[](std::size_t at) const { return at < m_stored.size() ? m_stored[at] : '>'; }

    // The ">" is never part of "&#".
    std::size_t findReference(std::size_t from) const { return m_stored.find("&#", from); }

    // The ">" is never a trail byte: a lead byte before it stands alone.
    std::size_t charLength(std::size_t at) const { return at < m_stored.size() ? sjis::charLength(m_stored, at) : 1; }
    std::size_t charCount(std::size_t limit) const
    {
        return std::min(limit, sjis::charCount(m_stored, limit) + m_closeImplied);
    }

    // Appends bytes [from, end) of the fragment.
    void appendTo(std::string& out, std::size_t from, std::size_t end = std::string_view::npos) const
    {
        end = std::min(end, size());
        if (from >= end)
            return;
        if (from < m_stored.size())
            out.append(m_stored.data() + from, std::min(end, m_stored.size()) - from);
        if (end > m_stored.size()) // only when the ">" is implied
            out.push_back('>');
    }
    void appendImpliedClose(std::string& out) const
    {
        if (m_closeImplied)
            out.push_back('>');
    }

private:
    std::string_view m_stored;
    bool m_closeImplied;
};

} // namespace orvane::converter
