#include "PageConverter.h"

#include "ShiftJis.h"

#include <charconv>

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
        if (len == 2) {
            const unsigned code = b * 256u + static_cast<unsigned char>(s[i + 1]);
            if (code >= kEmojiFirst && code <= kEmojiLast) {
                out.append(s.substr(run, i - run));
                out.append(kPictureOpen);
                char digits[8];
                const auto res = std::to_chars(digits, digits + sizeof digits, code);
                out.append(digits, res.ptr);
                out.append(kPictureClose);
                i += 2;
                run = i;
                continue;
            }
        }
        i += len;
    }
    out.append(s.substr(run));
}

// Numeric references. Read literally, each pass takes the first "&#" of the
// whole fragment, turns it and the next five characters into a picture
// reference, and starts again from the front. The text before a "&#" never
// holds another one and the reference's own text adds none, so the passes
// can be made in one sweep: `pending` holds the not yet scanned characters
// that the last pass put back (its five characters plus ".gif'>" and at most
// a few characters pulled ahead from the fragment), followed by f[i..].
std::string replaceNumericReferences(std::string_view f)
{
    std::string r;
    r.reserve(f.size() + 32);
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
                    return r;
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
            r.clear();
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
    constexpr auto npos = std::string_view::npos;
    std::string_view f = fragment;
    // The text whose upper-cased copy the tests look at; it is renewed only
    // where a link is rewritten, so after a BODY replacement it still shows
    // the original fragment.
    std::string_view u = fragment;
    std::string rewritten;

    if (sjis::findUpper(u, "<BODY") != npos)
        f = kBodyReplacement;

    if (sjis::findUpper(u, "HREF") != npos) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        AbsoluteResult abs = MakeAbsolute(f, state);
        if (abs.rewritten) {
            state.LastLinkUrl = std::move(abs.target);
            rewritten = std::move(abs.fragment);
            f = rewritten;
            u = f;
        }
    }

    const std::size_t a = sjis::findUpper(u, "ACCESSKEY");
    if (a != npos) {
        const std::size_t e = u.find('=', a);
        std::size_t pos = e == npos ? 0 : e + 1;
        if (pos < u.size() && u[pos] == '"')
            ++pos;
        if (pos < u.size()) {
            const int slot = accessKeySlot(static_cast<unsigned char>(u[pos]));
            if (slot >= 0)
                state.AccessKeyUrl[slot] = state.LastLinkUrl;
        }
    }

    if (sjis::findUpper(u, "IMG SRC") != npos) {
        AbsoluteResult abs = MakeAbsolute(f, state);
        if (abs.rewritten) {
            rewritten = std::move(abs.fragment);
            f = rewritten;
        }
    }

    if (f.find("&#") == npos) {
        appendReplacingRawEmoji(out, f);
    } else {
        const std::string replaced = replaceNumericReferences(f);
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
