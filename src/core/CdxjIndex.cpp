/*
 * Builds and reads the lines of a CDXJ index. On the writing side, surtKey turns an address into a
 * sort key, warcTimestamp turns a WARC date into 14 digits, cdxjEntry decides which records to
 * index and fills their entries, and cdxjLine writes an entry as key, time stamp and JSON block.
 * On the reading side, cdxjReadyForSearch checks that a text is in order before cdxjLinesFor
 * binary-searches it by key, and cdxjEntryOf parses a found line back, using jsonValue and placeOf
 * for its fields. Lines end at LF only. Because oneWord keeps every key free of bytes at or below
 * a space, sorting whole lines also sorts their keys.
 */
#include "core/CdxjIndex.h"

#include "core/HttpMessage.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace orvane {

namespace {

// Only ASCII letters are lowered; bytes above 0x7F, such as Shift-JIS bytes, pass through
// unchanged.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

// A JSON string's contents: quotes, backslashes and control characters
// escaped; other bytes as they are.
std::string jsonText(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// A key is one word of its line: a blank or a control byte in it (an
// address written with a space) is written as %XX, as in an address.
std::string oneWord(std::string_view key)
{
    std::string word;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        // A space becomes %20 and DEL becomes %7F. Bytes above 0x7F are kept, so a key still holds
        // no byte that sorts below the space separating it from the time stamp.
        if (byte <= 0x20 || byte == 0x7f) {
            static const char* const kHex = "0123456789ABCDEF";
            word += '%';
            word += kHex[byte >> 4];
            word += kHex[byte & 0xF];
        } else {
            word += c;
        }
    }
    return word;
}

} // namespace

std::string surtKey(std::string_view url)
{
    std::string text = lowered(url);
    std::size_t at = 0;
    if (text.rfind("http://", 0) == 0)
        at = 7;
    else if (text.rfind("https://", 0) == 0)
        at = 8;
    else
        return oneWord(url);
    // Dropping "://" leaves "http" or "https", which decides which port is the default.
    const std::string scheme = text.substr(0, at - 3);
    text = text.substr(at);
    text = text.substr(0, text.find('#'));
    const std::size_t pathAt = text.find_first_of("/?");
    std::string authority = text.substr(0, pathAt);
    // For example, "a.com?x=1" gives the authority "a.com" and the rest "?x=1", which the next
    // step turns into "/?x=1". With no path at all, the rest is "/".
    std::string rest = pathAt == std::string::npos ? "/" : text.substr(pathAt);
    if (!rest.empty() && rest.front() == '?')
        rest.insert(0, "/");
    // user:password@ is no part of the key.
    if (const std::size_t atSign = authority.rfind('@'); atSign != std::string::npos)
        authority.erase(0, atSign + 1);
    std::string host = authority;
    std::string port;
    // A port is dropped only when it is the scheme's own: "a.com:80" over http keys as "com,a)",
    // while ":8080" is kept.
    if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
            port.clear();
    }
    // In "www2.example.com" the digits stop at the dot at index 4, so "www2." is erased.
    // "wwwx.com" and a bare "www" are left as they are.
    if (host.rfind("www", 0) == 0) {
        std::size_t k = 3;
        while (k < host.size() && host[k] >= '0' && host[k] <= '9')
            ++k;
        if (k < host.size() && host[k] == '.')
            host.erase(0, k + 1);
    }
    std::vector<std::string> labels;
    for (std::size_t from = 0;;) {
        const std::size_t dot = host.find('.', from);
        labels.push_back(host.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos)
            break;
        from = dot + 1;
    }
    std::string key;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        if (!key.empty())
            key += ',';
        key += *label;
    }
    if (!port.empty())
        key += ':' + port;
    key += ')';
    const std::size_t query = rest.find('?');
    key += rest.substr(0, query);
    // A "?" with nothing after it adds nothing, so "/a?" and "/a" share a key.
    if (query != std::string::npos && query + 1 < rest.size()) {
        std::vector<std::string> params;
        const std::string list = rest.substr(query + 1);
        for (std::size_t from = 0;;) {
            const std::size_t amp = list.find('&', from);
            params.push_back(list.substr(from, amp == std::string::npos ? std::string::npos : amp - from));
            if (amp == std::string::npos)
                break;
            from = amp + 1;
        }
        // Parameters sort bytewise as whole "name=value" strings; repeated parameters are all
        // kept.
        std::sort(params.begin(), params.end());
        key += '?';
        for (std::size_t k = 0; k < params.size(); ++k)
            key += (k ? "&" : "") + params[k];
    }
    return oneWord(key);
}

std::string warcTimestamp(std::string_view isoDate)
{
    std::string digits;
    for (const char c : isoDate) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '.' || c == 'Z' || c == '+')
            break; // fractions and zones are no part of it
    }
    // Fewer than four digits (no full year) or more than fourteen give an empty stamp. "2001-06"
    // is padded with zeros to "20010600000000".
    if (digits.size() < 4 || digits.size() > 14)
        return {};
    digits.resize(14, '0');
    return digits;
}

std::optional<CdxjEntry> cdxjEntry(
    const WarcRecord& record, std::size_t offset, std::size_t length, std::string_view filename)
{
    const std::string* type = record.field("WARC-Type");
    const std::string* target = record.field("WARC-Target-URI");
    if (!type || !target)
        return std::nullopt;
    const std::string kind = lowered(*type);
    const std::string* blockType = record.field("Content-Type");
    // As the replay tools index: what was fetched and what was kept beside
    // it, but not the requests, nor the crawler's own notes as WARC fields.
    if (kind == "request" || kind == "warcinfo")
        return std::nullopt;
    // Only the media type before any ";" parameters is compared, case-insensitively.
    if ((kind == "metadata" || kind == "resource") && blockType
        && lowered(blockType->substr(0, blockType->find(';'))) == "application/warc-fields")
        return std::nullopt;
    CdxjEntry entry;
    std::string url = *target;
    if (url.size() >= 2 && url.front() == '<' && url.back() == '>')
        url = url.substr(1, url.size() - 2); // as WARC/1.0 examples wrote it
    entry.url = url;
    entry.key = surtKey(url);
    entry.timestamp = warcTimestamp(record.field("WARC-Date") ? *record.field("WARC-Date") : std::string());
    if (const std::string* digest = record.field("WARC-Payload-Digest"))
        entry.digest = digest->rfind("sha1:", 0) == 0 ? digest->substr(5) : *digest; // written bare, as others do
    entry.offset = offset;
    entry.length = length;
    entry.filename = std::string(filename);
    // A revisit keeps "warc/revisit" as its media type but still reads the HTTP status from its
    // block below. Records other than responses take the block's own type and get no status.
    if (kind == "revisit") {
        entry.mime = "warc/revisit";
    } else if (kind != "response") {
        entry.mime = blockType ? lowered(blockType->substr(0, blockType->find(';'))) : std::string();
        return entry;
    }
    {
        // The status and media type are the HTTP response's.
        if (const auto head = readHttpHead(record.block)) {
            entry.status = std::to_string(head->first.status);
            if (kind == "response") {
                const std::string type = head->first.field("Content-Type");
                entry.mime = lowered(type.substr(0, type.find(';')));
                while (!entry.mime.empty() && entry.mime.back() == ' ')
                    entry.mime.pop_back();
            }
        }
    }
    return entry;
}

std::string cdxjLine(const CdxjEntry& entry)
{
    // Empty media type, status and digest are left out of the block. Length and offset are always
    // written, as quoted decimal strings. The status is digits from to_string and needs no
    // escaping.
    std::string json = "{\"url\": \"" + jsonText(entry.url) + "\"";
    if (!entry.mime.empty())
        json += ", \"mime\": \"" + jsonText(entry.mime) + "\"";
    if (!entry.status.empty())
        json += ", \"status\": \"" + entry.status + "\"";
    if (!entry.digest.empty())
        json += ", \"digest\": \"" + jsonText(entry.digest) + "\"";
    json += ", \"length\": \"" + std::to_string(entry.length) + "\"";
    json += ", \"offset\": \"" + std::to_string(entry.offset) + "\"";
    json += ", \"filename\": \"" + jsonText(entry.filename) + "\"}";
    return entry.key + " " + entry.timestamp + " " + json;
}

namespace {

// The start of the line that holds byte `at`.
std::size_t lineStart(std::string_view text, std::size_t at)
{
    // Walks back at most one line, so the cost of each step of the search is bounded by the line's
    // length.
    while (at > 0 && text[at - 1] != '\n')
        --at;
    return at;
}

std::string_view lineAt(std::string_view text, std::size_t start)
{
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view keyOf(std::string_view line)
{
    return line.substr(0, line.find(' '));
}

// A value of the block, for the few names an entry has: a JSON string, or
// a number as some tools write the offset and length.
std::string jsonValue(std::string_view json, std::string_view name)
{
    // The name must be followed directly by a colon, as cdxjLine writes it; spaces after the colon
    // are skipped.
    const std::string quoted = "\"" + std::string(name) + "\":";
    std::size_t at = json.find(quoted);
    if (at == std::string_view::npos)
        return {};
    at = json.find_first_not_of(' ', at + quoted.size());
    if (at == std::string_view::npos)
        return {};
    if (json[at] != '"') {
        // A value without quotes, such as a bare number, runs to the next comma, brace or space.
        const std::size_t end = json.find_first_of(",} ", at);
        return std::string(json.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    }
    std::string value;
    for (std::size_t k = at + 1; k < json.size(); ++k) {
        if (json[k] == '\\' && k + 1 < json.size()) {
            value += json[++k];
            continue;
        }
        if (json[k] == '"')
            break;
        value += json[k];
    }
    return value;
}

// An offset or length as written: decimal digits that fit, else kNowhere
// ("-1" is no offset, and neither is a number past 64 bits).
std::size_t placeOf(std::string_view text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "-1" fails to parse as unsigned, and "12x" parses but stops short of the end: both give
    // kNowhere.
    return error == std::errc() && end == text.data() + text.size() ? value : kNowhere;
}

} // namespace

std::vector<std::string_view> cdxjLinesFor(std::string_view text, std::string_view key, bool prefixOnly)
{
    // The first line whose key is not below `key`.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        // The midpoint is moved back to the start of its line. Every line before low has a key
        // below `key`, and every line from high on has one not below it.
        const std::size_t start = lineStart(text, low + (high - low) / 2);
        const std::string_view line = lineAt(text, start);
        const std::size_t next = start + line.size() + 1;
        // Only the key is compared, so every line with an equal key lies at or after low and is
        // collected by the scan below.
        if (keyOf(line) < key)
            low = next;
        else
            high = start;
    }
    std::vector<std::string_view> lines;
    for (std::size_t at = low; at < text.size();) {
        const std::string_view line = lineAt(text, at);
        const std::string_view lineKey = keyOf(line);
        // A bytewise prefix: "com,example)/" matches every path on that host.
        const bool matches = prefixOnly ? lineKey.substr(0, key.size()) == key : lineKey == key;
        if (!matches)
            break;
        lines.push_back(line);
        // Matching lines are contiguous in a sorted text, so the scan stops at the first line that
        // does not match.
        at += line.size() + 1;
    }
    return lines;
}

bool cdxjReadyForSearch(std::string_view text)
{
    constexpr std::size_t kWholeBelow = 1 << 20;
    constexpr std::size_t kSamples = 64;
    // Below 1 MiB every line is checked. A 64 MiB text has a step of 1 MiB, so about 64 lines
    // spread over it are compared, each with the one sampled before it.
    const std::size_t step = text.size() < kWholeBelow ? 1 : text.size() / kSamples;
    std::string_view previous;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line's end is looked for no further than the longest line may
        // be: a line of a gigabyte is not read through to be found too long.
        std::string_view line = text.substr(at, kLongestCdxjLine + 1);
        const std::size_t end = line.find('\n');
        if (end == std::string_view::npos && line.size() > kLongestCdxjLine)
            return false;
        line = line.substr(0, end);
        // Header lines starting with "!" are left out of the order check and do not become
        // `previous`.
        if (!line.empty() && line.front() != '!') { // "!meta" lines head some indexes
            if (line < previous)
                return false;
            previous = line;
        }
        at += line.size() + 1;
        if (step > 1 && at < text.size()) {
            // On to the line a step further on: its start, looked for as
            // far back.
            std::size_t start = std::min(text.size() - 1, at + step);
            for (std::size_t back = 0; start > 0 && text[start - 1] != '\n'; --start) {
                if (++back > kLongestCdxjLine)
                    return false;
            }
            at = start;
        }
    }
    return true;
}

std::optional<CdxjEntry> cdxjEntryOf(std::string_view line)
{
    if (line.size() > kLongestCdxjLine)
        return std::nullopt;
    const std::size_t space = line.find(' ');
    // The brace is only searched for after the first space, so a key cannot hold the start of the
    // block.
    const std::size_t brace = space == std::string_view::npos ? space : line.find('{', space);
    if (brace == std::string_view::npos)
        return std::nullopt;
    CdxjEntry entry;
    entry.key = std::string(line.substr(0, space));
    // The time stamp is the word between the first and second spaces.
    entry.timestamp = std::string(line.substr(space + 1, line.find(' ', space + 1) - space - 1));
    const std::string_view json = line.substr(brace);
    entry.url = jsonValue(json, "url");
    entry.mime = jsonValue(json, "mime");
    entry.status = jsonValue(json, "status");
    entry.digest = jsonValue(json, "digest");
    entry.filename = jsonValue(json, "filename");
    const std::string offset = jsonValue(json, "offset");
    const std::string length = jsonValue(json, "length");
    // Only the address, offset and length are required; a missing media type, status, digest or
    // file name is left empty.
    if (entry.url.empty() || offset.empty() || length.empty())
        return std::nullopt;
    entry.offset = placeOf(offset);
    entry.length = placeOf(length);
    return entry;
}

} // namespace orvane
