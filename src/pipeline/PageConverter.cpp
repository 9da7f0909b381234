#include "PageConverter.h"

#include "ShiftJis.h"

#include <array>
#include <charconv>
#include <cstring>

namespace orvane {

using sjis::charLength;

const std::string_view kBodyReplacement =
    "<BODY style='font-family: \x82l\x82r \x83S\x83V\x83" "b\x83N; font-size: 16pt'"
    " link='#000000' vlink='#000000' alink='#000000'>";

namespace {

constexpr std::string_view kPictureOpen = "<img src='gif/";
constexpr std::string_view kPictureClose = ".gif'>";
constexpr unsigned kEmojiFirst = 0xF840;
constexpr unsigned kEmojiLast = 0xF9B0;

// Raw emoji: every double-byte character whose code lies in the emoji range
// becomes a picture reference named by the code in decimal.
void appendReplacingRawEmoji(std::string& out, std::string_view s)
{
    constexpr std::size_t kLargeFragment = 1 << 16;
    if (s.size() >= kLargeFragment) {
        // Grow the output once rather than by repeated doubling.
        std::size_t emoji = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            emoji += static_cast<unsigned char>(s[i]) == 0xF8 || static_cast<unsigned char>(s[i]) == 0xF9;
        out.reserve(out.size() + s.size() + emoji * (kPictureOpen.size() + kPictureClose.size() + 3));
    }
    std::size_t i = 0;
    std::size_t run = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = charLength(s, i);
        if (len == 2 && (b == 0xF8 || b == 0xF9)) {
            const unsigned code = b * 256u + static_cast<unsigned char>(s[i + 1]);
            if (code >= kEmojiFirst && code <= kEmojiLast) {
                out.append(s.substr(run, i - run));
                // Every code in the range has five digits.
                char picture[32];
                std::memcpy(picture, kPictureOpen.data(), kPictureOpen.size());
                char* p = std::to_chars(picture + kPictureOpen.size(), picture + 20, code).ptr;
                std::memcpy(p, kPictureClose.data(), kPictureClose.size());
                out.append(picture, std::size_t(p - picture) + kPictureClose.size());
                i += 2;
                run = i;
                continue;
            }
        }
        i += len;
    }
    out.append(s.substr(run));
}

// Which tests a fragment passes, found in one sweep over its characters.
struct FragmentScan {
    bool body = false;
    bool href = false;
    bool imgSrc = false;
    bool reference = false;
    bool rawEmoji = false;
    std::size_t accessKey = std::string_view::npos;
};

// Bytes at which a keyword, a reference or a raw emoji may start. Other
// lead bytes need no look: only these candidates are checked for lying on a
// character boundary.
constexpr std::array<unsigned char, 256> kCandidate = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned char c : {'<', 'H', 'h', 'A', 'a', 'I', 'i', '&'})
        table[c] = 1;
    table[0xF8] = 1;
    table[0xF9] = 1;
    return table;
}();

bool matchesUpper(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        auto c = static_cast<unsigned char>(text[at + k]);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        if (c != static_cast<unsigned char>(word[k]))
            return false;
    }
    return true;
}

FragmentScan scan(std::string_view f)
{
    FragmentScan found;
    const std::size_t n = f.size();
    // A character boundary known to lie at or before the current byte. It is
    // walked forward only when a candidate needs checking, so the whole scan
    // stays linear however the candidates fall.
    std::size_t boundary = 0;
    const auto atBoundary = [&](std::size_t i) {
        while (boundary < i)
            boundary += charLength(f, boundary);
        return boundary == i;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(f[i]);
        if (!kCandidate[b])
            continue;
        switch (b) {
        case '<': // never a trail byte: always a boundary
            boundary = i;
            found.body = found.body || matchesUpper(f, i, "<BODY");
            break;
        case '&':
            boundary = i;
            found.reference = found.reference || (i + 1 < n && f[i + 1] == '#');
            break;
        case 'H':
        case 'h':
            if (!found.href && matchesUpper(f, i, "HREF") && atBoundary(i))
                found.href = true;
            break;
        case 'A':
        case 'a':
            if (found.accessKey == std::string_view::npos && matchesUpper(f, i, "ACCESSKEY") && atBoundary(i))
                found.accessKey = i;
            break;
        case 'I':
        case 'i':
            if (!found.imgSrc && matchesUpper(f, i, "IMG SRC") && atBoundary(i))
                found.imgSrc = true;
            break;
        default: // 0xF8, 0xF9
            if (!found.rawEmoji && atBoundary(i) && charLength(f, i) == 2
                && (b == 0xF8 || static_cast<unsigned char>(f[i + 1]) <= 0xB0))
                found.rawEmoji = true;
            break;
        }
    }
    return found;
}

// Numeric references. Read literally, each pass takes the first "&#" of the
// whole fragment, turns it and the next five characters into a picture
// reference, and starts again from the front. The text before a "&#" never
// holds another one and the reference's own text adds none, so the passes
// can be made in one sweep: `pending` holds the not yet scanned characters
// that the last pass put back (its five characters plus ".gif'>" and at most
// a few characters pulled ahead from the fragment), followed by f[i..].
void appendReplacingNumericReferences(std::string& r, std::string_view f)
{
    const std::size_t base = r.size();
    std::size_t references = 0;
    for (std::size_t at = f.find("&#"); at != std::string_view::npos; at = f.find("&#", at + 2))
        ++references;
    r.reserve(r.size() + f.size() + references * (kPictureOpen.size() + kPictureClose.size()));
    // Only the first pass can see a fragment of 7 or 8 characters: every
    // later one sees at least the 20 characters of a picture reference.
    const std::size_t fragmentChars = sjis::charCount(f, 9);
    bool firstPass = true;
    std::string pending;
    std::size_t i = 0;

    for (;;) {
        std::size_t q = pending.find("&#");
        if (q == std::string::npos) {
            if (!pending.empty() && pending.back() == '&' && i < f.size() && f[i] == '#') {
                q = pending.size() - 1;
            } else {
                r.append(pending);
                pending.clear();
                const std::size_t j = f.find("&#", i);
                if (j == std::string_view::npos) {
                    r.append(f.substr(i));
                    return;
                }
                r.append(f.substr(i, j - i));
                i = j;
                q = 0;
            }
        }
        r.append(pending, 0, q);
        pending.erase(0, q);

        // Character boundaries of the stream from the "&#": up to index 8.
        std::size_t offs[9];
        std::size_t count = 0;
        std::size_t at = 0;
        while (count < 9) {
            if (at >= pending.size()) {
                if (i >= f.size())
                    break;
                const std::size_t len = charLength(f, i);
                pending.append(f.substr(i, len));
                i += len;
            }
            offs[count++] = at;
            at += charLength(pending, at);
        }
        const auto offset = [&](std::size_t k) { return k < count ? offs[k] : pending.size(); };

        const std::size_t codeBegin = offset(2);
        const std::size_t codeEnd = offset(7);
        std::size_t afterBegin = codeEnd;
        if (count > 7 && pending[offs[7]] == ';')
            afterBegin = offset(8);

        std::string next(pending, codeBegin, codeEnd - codeBegin);
        next.append(kPictureClose);
        if (firstPass && (fragmentChars == 7 || fragmentChars == 8)) {
            r.resize(base);
            i = f.size();
        } else {
            next.append(pending, afterBegin, std::string::npos);
        }
        r.append(kPictureOpen);
        pending = std::move(next);
        firstPass = false;
    }
}

} // namespace

int accessKeySlot(unsigned char key)
{
    if (key >= '0' && key <= '9')
        return key - '0';
    if (key == '*')
        return 10;
    if (key == '#')
        return 11;
    return -1;
}

AbsoluteResult MakeAbsolute(std::string_view fragment, const PageState& state)
{
    AbsoluteResult result;
    const std::size_t open = fragment.find('"');
    const std::size_t close = open == std::string_view::npos ? open : fragment.find('"', open + 1);
    if (close == std::string_view::npos) {
        result.fragment = std::string(fragment);
        return result;
    }
    const std::string_view value = fragment.substr(open + 1, close - open - 1);
    std::string_view prefix;
    if (sjis::findExact(value, "http://") != std::string_view::npos)
        prefix = {};
    else if (!value.empty() && value[0] == '/')
        prefix = state.SiteRoot;
    else
        prefix = state.BaseDir;

    result.target.reserve(prefix.size() + value.size());
    result.target.append(prefix).append(value);
    result.fragment.reserve(fragment.size() + prefix.size());
    result.fragment.append(fragment.substr(0, open + 1)).append(result.target).append(fragment.substr(close));
    result.rewritten = true;
    return result;
}

void RewriteFragment(std::string& out, std::string_view fragment, PageState& state)
{
    std::string_view f = fragment;
    // The tests look at an upper-cased copy of the fragment that is renewed
    // only where a link is rewritten: after a BODY replacement they still see
    // the original fragment.
    FragmentScan u = scan(fragment);
    std::string rewritten;

    if (u.body)
        f = kBodyReplacement;

    if (u.href) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        AbsoluteResult abs = MakeAbsolute(f, state);
        if (abs.rewritten) {
            state.LastLinkUrl = std::move(abs.target);
            rewritten = std::move(abs.fragment);
            f = rewritten;
            u = scan(f);
        }
    }

    if (u.accessKey != std::string_view::npos) {
        // The access-key test reads the text the scan was made of.
        const std::string_view text = rewritten.empty() ? fragment : std::string_view(rewritten);
        const std::size_t e = text.find('=', u.accessKey);
        std::size_t pos = e == std::string_view::npos ? 0 : e + 1;
        if (pos < text.size() && text[pos] == '"')
            ++pos;
        if (pos < text.size()) {
            const int slot = accessKeySlot(static_cast<unsigned char>(text[pos]));
            if (slot >= 0)
                state.AccessKeyUrl[slot] = state.LastLinkUrl;
        }
    }

    if (u.imgSrc) {
        AbsoluteResult abs = MakeAbsolute(f, state);
        if (abs.rewritten) {
            rewritten = std::move(abs.fragment);
            f = rewritten;
        }
    }

    // The flags below must describe f itself, not the text the tests saw.
    const FragmentScan now = (f.data() == fragment.data()) ? u : scan(f);
    if (!now.reference) {
        if (now.rawEmoji)
            appendReplacingRawEmoji(out, f);
        else
            out.append(f);
    } else if (!now.rawEmoji) {
        // References only add ASCII: no raw emoji can appear.
        appendReplacingNumericReferences(out, f);
    } else {
        std::string replaced;
        appendReplacingNumericReferences(replaced, f);
        appendReplacingRawEmoji(out, replaced);
    }
}

std::string ConvertPageText(std::string_view page, PageState& state)
{
    state.LinkMode = 0;
    state.FreshPage = 0;
    for (auto& slot : state.AccessKeyUrl)
        slot.clear();

    std::string out;
    if (page.empty())
        return out;
    out.reserve(page.size() + page.size() / 4 + 128);

    std::string last;
    std::size_t start = 0;
    for (;;) {
        const std::size_t gt = page.find('>', start);
        const std::size_t end = gt == std::string_view::npos ? page.size() : gt;
        const std::string_view piece = page.substr(start, end - start);
        if (sjis::charCount(piece, 3) >= 3) {
            if (gt != std::string_view::npos) {
                RewriteFragment(out, page.substr(start, end - start + 1), state);
            } else {
                last.assign(piece).push_back('>');
                RewriteFragment(out, last, state);
            }
        }
        if (gt == std::string_view::npos)
            break;
        start = gt + 1;
    }
    return out;
}

} // namespace orvane
