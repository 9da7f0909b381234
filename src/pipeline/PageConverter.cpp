#include "PageConverter.h"

#include "ShiftJis.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

    bool any() const { return body || href || imgSrc || reference || rawEmoji || accessKey != std::string_view::npos; }
    bool onlyRawEmoji() const
    {
        return rawEmoji && !body && !href && !imgSrc && !reference && accessKey == std::string_view::npos;
    }
};

// The tests made at the bytes where a keyword, a reference or a raw emoji
// may start, shared by the fragment scan and the page sweep so that both
// read a text alike. Other bytes need no look: only candidates are checked
// for lying on a character boundary.
class Candidates {
public:
    enum Class : unsigned char { kPlain, kClose, kOpen, kAmp, kH, kA, kI, kHigh };

    explicit Candidates(std::string_view text)
        : s_(text.data())
        , n_(text.size())
    {
    }

    Class classAt(std::size_t i) const { return static_cast<Class>(kClass[byte(i)]); }

    // The first candidate at or after i, or the text size. Four bytes at a
    // time: most bytes of a page are no candidate.
    std::size_t next(std::size_t i) const
    {
        while (n_ - i >= 4 && !(kClass[byte(i)] | kClass[byte(i + 1)] | kClass[byte(i + 2)] | kClass[byte(i + 3)]))
            i += 4;
        while (i < n_ && !kClass[byte(i)])
            ++i;
        return i;
    }

    // i is known to be a character boundary ('<', '&', '>' and the text start
    // are, being never trail bytes).
    void boundaryAt(std::size_t i) { boundary_ = i; }

    bool bodyAt(std::size_t i) const // at a '<'
    {
        return has4(i, "<bod") && n_ - i >= 5 && (byte(i + 4) | 0x20) == 'y';
    }
    bool referenceAt(std::size_t i) const { return i + 1 < n_ && s_[i + 1] == '#'; } // at a '&'
    bool hrefAt(std::size_t i) { return has4(i, "href") && atBoundary(i); }
    bool accessKeyAt(std::size_t i)
    {
        return has4(i, "acce") && n_ - i >= 9 && has4(i + 4, "sske") && (byte(i + 8) | 0x20) == 'y' && atBoundary(i);
    }
    bool imgSrcAt(std::size_t i)
    {
        return has4(i, "img ") && byte(i + 3) == ' ' && n_ - i >= 7 && (byte(i + 4) | 0x20) == 's'
            && (byte(i + 5) | 0x20) == 'r' && (byte(i + 6) | 0x20) == 'c' && atBoundary(i);
    }
    bool rawEmojiAt(std::size_t i) // at 0xF8 or 0xF9
    {
        if (i + 1 >= n_ || !sjis::isTrail(byte(i + 1)))
            return false;
        if (byte(i) == 0xF9 && byte(i + 1) > 0xB0)
            return false;
        return atBoundary(i);
    }

private:
    static constexpr std::array<unsigned char, 256> kClass = [] {
        std::array<unsigned char, 256> table{};
        table['>'] = kClose;
        table['<'] = kOpen;
        table['&'] = kAmp;
        table['H'] = table['h'] = kH;
        table['A'] = table['a'] = kA;
        table['I'] = table['i'] = kI;
        table[0xF8] = table[0xF9] = kHigh;
        return table;
    }();

    unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(s_[i]); }

    // The four bytes at i, with ASCII upper case folded to lower, equal
    // `word`. Exact for letters; the fold also lets 0x00 pass for a space
    // and 0x1C for '<', which the callers rule out.
    bool has4(std::size_t i, const char (&word)[5]) const
    {
        if (n_ - i < 4)
            return false;
        std::uint32_t text;
        std::uint32_t want;
        std::memcpy(&text, s_ + i, 4);
        std::memcpy(&want, word, 4);
        return (text | 0x20202020u) == want;
    }

    // The cursor only ever moves forward, so a sweep stays linear however
    // the candidates fall.
    bool atBoundary(std::size_t i)
    {
        while (boundary_ < i)
            boundary_ += charLength({s_, n_}, boundary_);
        return boundary_ == i;
    }

    const char* s_;
    std::size_t n_;
    std::size_t boundary_ = 0; // a character start at or before the byte looked at
};

// Scans text from `from` (a character boundary) for what RewriteFragment
// tests, into `found` (access-key position counted from `from`). Scanning a
// page, it stops at the first '>' and returns its position; otherwise it
// returns the text size.
template <bool StopAtClose>
std::size_t scanFrom(Candidates& c, std::size_t from, std::size_t n, FragmentScan& found)
{
    c.boundaryAt(from);
    for (std::size_t i = c.next(from); i < n; i = c.next(i + 1)) {
        switch (c.classAt(i)) {
        case Candidates::kClose:
            if (StopAtClose)
                return i;
            break;
        case Candidates::kOpen:
            c.boundaryAt(i);
            found.body = found.body || c.bodyAt(i);
            break;
        case Candidates::kAmp:
            c.boundaryAt(i);
            found.reference = found.reference || c.referenceAt(i);
            break;
        case Candidates::kH:
            found.href = found.href || c.hrefAt(i);
            break;
        case Candidates::kA:
            if (found.accessKey == std::string_view::npos && c.accessKeyAt(i))
                found.accessKey = i - from;
            break;
        case Candidates::kI:
            found.imgSrc = found.imgSrc || c.imgSrcAt(i);
            break;
        default: // 0xF8, 0xF9
            found.rawEmoji = found.rawEmoji || c.rawEmojiAt(i);
            break;
        }
    }
    return n;
}

FragmentScan scan(std::string_view f)
{
    FragmentScan found;
    Candidates c(f);
    scanFrom<false>(c, 0, f.size(), found);
    return found;
}

// The usual reference: five single-byte characters after the "&#", none of
// them a '&'. Its picture name then holds no "&#" for a later pass to find.
bool plainCodeAt(std::string_view f, std::size_t amp)
{
    if (f.size() - amp < 7)
        return false;
    for (std::size_t k = amp + 2; k < amp + 7; ++k) {
        const auto b = static_cast<unsigned char>(f[k]);
        if (b >= 0x80 || b == '&')
            return false;
    }
    return true;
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
    const bool shortFragment = fragmentChars == 7 || fragmentChars == 8;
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
                if (!(firstPass && shortFragment) && plainCodeAt(f, j)) {
                    // Nothing of this reference is put back for a later pass.
                    r.append(kPictureOpen).append(f.substr(j + 2, 5)).append(kPictureClose);
                    i = j + 7;
                    if (i < f.size() && f[i] == ';')
                        ++i;
                    firstPass = false;
                    continue;
                }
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
        if (firstPass && shortFragment) {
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


// Room for the whole output up front, so that a large page is not copied
// again and again while its output grows: a raw emoji grows by at most 23
// bytes, a numeric reference by at most 20 (as the reference rewrite
// reserves), links and the BODY style by a little.
std::size_t outputEstimate(std::string_view page)
{
    std::size_t high = 0;
    std::size_t amp = 0;
    for (const char c : page) {
        const auto b = static_cast<unsigned char>(c);
        high += (b & 0xFE) == 0xF8;
        amp += b == '&';
    }
    return page.size() + page.size() / 8 + high * (kPictureOpen.size() + kPictureClose.size() + 3)
        + amp * (kPictureOpen.size() + kPictureClose.size()) + kBodyReplacement.size() + 256;
}

void reserveOutput(std::string& out, std::string_view page)
{
    out.reserve(outputEstimate(page));
#if defined(__linux__)
    // Output of tens of megabytes lands in fresh memory that faults in page
    // by page; huge pages cut the faults (and their cost per byte) 512-fold.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    if (out.capacity() >= 8 * kHugePage) {
        const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = (begin + out.capacity()) & ~(kHugePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
}

void rewriteScanned(std::string& out, std::string_view fragment, FragmentScan u, PageState& state);

// Rewrites one piece that some rule touches, `u` being its scan. `fragment`
// is the piece with its ">", except for the last piece of the page, which
// has none yet: a copy gets it only where a rule could read it.
void rewritePiece(std::string& out, std::string_view fragment, bool last, const FragmentScan& u, PageState& state)
{
    if (!last) {
        rewriteScanned(out, fragment, u, state);
    } else if (u.onlyRawEmoji()) {
        // The ">" is a character of its own: no emoji can take it in.
        appendReplacingRawEmoji(out, fragment);
        out.push_back('>');
    } else {
        std::string closed;
        closed.reserve(fragment.size() + 1);
        closed.append(fragment).push_back('>');
        rewriteScanned(out, closed, u, state);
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
    rewriteScanned(out, fragment, scan(fragment), state);
}

namespace {

// RewriteFragment, given the fragment's scan.
void rewriteScanned(std::string& out, std::string_view fragment, FragmentScan u, PageState& state)
{
    std::string_view f = fragment;
    // The tests look at an upper-cased copy of the fragment that is renewed
    // only where a link is rewritten: after a BODY replacement they still see
    // the original fragment.
    bool uDescribesF = true; // spares a last scan when f is what u was made of
    std::string rewritten;

    if (u.body) {
        f = kBodyReplacement;
        uDescribesF = false;
    }

    if (u.href) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        AbsoluteResult abs = MakeAbsolute(f, state);
        if (abs.rewritten) {
            state.LastLinkUrl = std::move(abs.target);
            rewritten = std::move(abs.fragment);
            f = rewritten;
            u = scan(f);
            uDescribesF = true;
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
            uDescribesF = false;
        }
    }

    // The flags below must describe f itself, not the text the tests saw.
    const FragmentScan now = uDescribesF ? u : scan(f);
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

} // namespace

std::string ConvertPageText(std::string_view page, PageState& state)
{
    state.LinkMode = 0;
    state.FreshPage = 0;
    for (auto& slot : state.AccessKeyUrl)
        slot.clear();

    std::string out;
    if (page.empty())
        return out;
    reserveOutput(out, page);

    // Fragments that no rule touches come out as they went in: runs of them
    // are copied with one append, only the others are rewritten. A piece and
    // its fragment read alike: '>' is never a trail byte, so a lead byte
    // before it stands alone either way.
    Candidates candidates(page);
    std::size_t copyFrom = 0; // start of the run not yet copied
    std::size_t start = 0;
    for (;;) {
        FragmentScan found;
        const std::size_t end = scanFrom<true>(candidates, start, page.size(), found);
        const bool last = end == page.size();
        const std::string_view piece = page.substr(start, end - start);
        // Any piece of five bytes or more has three characters or more.
        const bool dropped = piece.size() < 5 && sjis::charCount(piece, 3) < 3;
        if (dropped || found.any()) {
            out.append(page.substr(copyFrom, start - copyFrom));
            copyFrom = last ? end : end + 1;
            if (!dropped)
                rewritePiece(out, page.substr(start, end - start + !last), last, found, state);
        }
        if (last)
            break;
        start = end + 1;
    }
    if (copyFrom < page.size()) {
        // The last piece was copied as it is: it still needs its ">".
        out.append(page.substr(copyFrom));
        out.push_back('>');
    }
    return out;
}

} // namespace orvane
