#include "core/WarcRecords.h"

#include <charconv>

namespace orvane {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The line that starts at `at`, without its line end; npos when no line
// end comes before the end of the text.
std::size_t lineEnd(std::string_view text, std::size_t at)
{
    return text.find('\n', at);
}

} // namespace

bool sameFieldName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

const std::string* WarcRecord::field(std::string_view name) const
{
    for (const auto& [fieldName, value] : fields) {
        if (sameFieldName(fieldName, name))
            return &value;
    }
    return nullptr;
}

Expected<std::optional<WarcRecord>, WarcFault> WarcRecords::next()
{
    return read(false);
}

Expected<WarcRecord, WarcFault> WarcRecords::head(std::string_view text)
{
    WarcRecords records(text);
    auto first = records.read(true);
    if (!first)
        return Unexpected(first.error());
    if (!*first)
        return Unexpected(WarcFault {WarcFault::Kind::NotWarc, 0});
    return std::move(**first);
}

Expected<std::optional<WarcRecord>, WarcFault> WarcRecords::read(bool shortBlock)
{
    if (m_stopped)
        return std::optional<WarcRecord>();
    // Blank lines between records are tolerated, as writers leave them.
    while (m_at < m_text.size() && (m_text[m_at] == '\r' || m_text[m_at] == '\n'))
        ++m_at;
    if (m_at >= m_text.size())
        return std::optional<WarcRecord>();

    const std::size_t start = m_at;
    const auto stop = [&](WarcFault::Kind kind) {
        m_stopped = true;
        return Unexpected(WarcFault {kind, start});
    };
    WarcRecord record;
    record.offset = start;
    // Told at once, not at the end of a line that may be the whole file.
    if (m_text.substr(start, 5) != "WARC/")
        return stop(WarcFault::Kind::NotWarc);
    std::size_t end = lineEnd(m_text, start);
    const std::string_view first = trimmedField(m_text.substr(start, end == std::string_view::npos ? 16 : end - start));
    if (end == std::string_view::npos)
        return stop(WarcFault::Kind::Truncated);
    record.version = std::string(first);

    // Fields up to the blank line; a line that starts with a space or tab
    // continues the field before it.
    std::size_t at = end + 1;
    for (;;) {
        end = lineEnd(m_text, at);
        if (end == std::string_view::npos)
            return stop(WarcFault::Kind::Truncated);
        const std::string_view line = m_text.substr(at, end - at);
        at = end + 1;
        if (trimmedField(line).empty() && (line.empty() || line == "\r"))
            break;
        if ((line.front() == ' ' || line.front() == '\t') && !record.fields.empty()) {
            record.fields.back().second += ' ';
            record.fields.back().second += std::string(trimmedField(line));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return stop(WarcFault::Kind::BadHeader);
        record.fields.emplace_back(
            std::string(trimmedField(line.substr(0, colon))), std::string(trimmedField(line.substr(colon + 1))));
    }

    const std::string* length = record.field("Content-Length");
    if (!length || length->empty())
        return stop(WarcFault::Kind::NoLength);
    std::size_t size = 0;
    const auto [lengthEnd, error] = std::from_chars(length->data(), length->data() + length->size(), size);
    if (lengthEnd != length->data() + length->size())
        return stop(WarcFault::Kind::NoLength);
    // Read as 0 it would put the next record inside this one's block.
    if (error != std::errc())
        return stop(WarcFault::Kind::LengthTooLarge);
    if (size > m_text.size() - at) {
        if (!shortBlock)
            return stop(WarcFault::Kind::Truncated);
        size = m_text.size() - at;
    }
    record.block = m_text.substr(at, size);
    at += size;
    // The block is followed by two line ends; a writer that left them out
    // (or wrote LF alone) is read all the same.
    for (int ends = 0; ends < 2 && at < m_text.size(); ++ends) {
        if (m_text.compare(at, 2, "\r\n") == 0)
            at += 2;
        else if (m_text[at] == '\n')
            at += 1;
        else
            break;
    }
    record.length = at - start;
    m_at = at;
    return std::optional<WarcRecord>(std::move(record));
}

std::string_view trimmedField(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace orvane
