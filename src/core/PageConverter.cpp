#include "core/PageConverter.h"

#include "core/ShiftJis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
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
// Fragments this long make room for their whole output before writing it.
constexpr std::size_t kLargeFragment = 1 << 16;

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

    // The first candidate at or after i, or the text size. Calls must come
    // with i never decreasing.
    [[gnu::always_inline]] std::size_t next(std::size_t i)
    {
#if defined(__SSE2__)
        if (i >= blockAt_ && i < blockAt_ + kBlock) {
            if (const unsigned rest = blockMask_ >> (i - blockAt_))
                return i + std::size_t(std::countr_zero(rest));
            i = blockAt_ + kBlock;
        }
        while (i < n_) {
            blockAt_ = i;
            blockMask_ = i + kBlock + 2 <= n_ ? likelyCandidates(s_ + i) : likelyCandidatesAtEnd(i);
            if (blockMask_)
                return i + std::size_t(std::countr_zero(blockMask_));
            i += kBlock;
        }
        return n_;
#else
        // Four bytes at a time: most bytes of a page are no candidate.
        while (n_ - i >= 4 && !(kClass[byte(i)] | kClass[byte(i + 1)] | kClass[byte(i + 2)] | kClass[byte(i + 3)]))
            i += 4;
        while (i < n_ && !kClass[byte(i)])
            ++i;
        return i;
#endif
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

#if defined(__SSE2__)
    static constexpr std::size_t kBlock = 16;

    // Bit k set where p[k] is a candidate that may pass its test: the first
    // three bytes of a keyword (any case), "&#", '>', 0xF8 or 0xF9. Ordinary
    // letters, '<' and '&' of a page are so common that looking at each of
    // them costs more than the rest of the sweep. Reads p[0..kBlock + 2).
    static unsigned likelyCandidates(const char* p)
    {
        const auto load = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
        const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const auto both = [](__m128i a, __m128i b) { return _mm_and_si128(a, b); };
        const __m128i fold = _mm_set1_epi8(0x20);
        const __m128i v0 = load(0);
        const __m128i v1 = load(1);
        const __m128i l0 = _mm_or_si128(v0, fold);
        const __m128i l1 = _mm_or_si128(v1, fold);
        const __m128i l2 = _mm_or_si128(load(2), fold);

        __m128i m = is(v0, '>');
        m = _mm_or_si128(m, both(is(v0, '&'), is(v1, '#')));
        m = _mm_or_si128(m, both(both(is(l0, 'h'), is(l1, 'r')), is(l2, 'e')));
        m = _mm_or_si128(m, both(both(is(l0, 'a'), is(l1, 'c')), is(l2, 'c')));
        m = _mm_or_si128(m, both(both(is(l0, 'i'), is(l1, 'm')), is(l2, 'g')));
        m = _mm_or_si128(m, both(both(is(v0, '<'), is(l1, 'b')), is(l2, 'o')));
        m = _mm_or_si128(m, is(_mm_or_si128(v0, _mm_set1_epi8(1)), static_cast<char>(0xF9)));
        return static_cast<unsigned>(_mm_movemask_epi8(m));
    }

    // The same for the last bytes of the text, from a copy padded with zero
    // bytes, which match nothing. Positions past the end are never set.
    unsigned likelyCandidatesAtEnd(std::size_t i) const
    {
        char padded[2 * kBlock + 2] = {};
        std::memcpy(padded, s_ + i, std::min(n_ - i, sizeof padded));
        const unsigned inText = n_ - i >= kBlock ? 0xFFFFu : (1u << (n_ - i)) - 1;
        return likelyCandidates(padded) & inText;
    }
#endif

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
        if (i > 0 && byte(i - 1) < 0x40) {
            // Neither lead nor trail: a character of its own ends there.
            boundary_ = i;
            return true;
        }
        while (boundary_ < i)
            boundary_ += charLength({s_, n_}, boundary_);
        return boundary_ == i;
    }

    const char* s_;
    std::size_t n_;
    std::size_t boundary_ = 0; // a character start at or before the byte looked at
#if defined(__SSE2__)
    std::size_t blockAt_ = std::string_view::npos; // the block whose candidates blockMask_ holds
    unsigned blockMask_ = 0;
#endif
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

// How many bytes of the page are '&' and how many 0xF8 or 0xF9.
struct ByteCounts {
    std::size_t amp = 0;
    std::size_t high = 0;
};

ByteCounts countAmpAndHigh(std::string_view page)
{
    ByteCounts counts;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time; the byte-wide tallies are emptied before
    // they can overflow.
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xF9));
    const __m128i lowBit = _mm_set1_epi8(1);
    while (page.size() - i >= 16) {
        __m128i ampTally = _mm_setzero_si128();
        __m128i highTally = _mm_setzero_si128();
        for (int block = 0; block < 255 && page.size() - i >= 16; ++block, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page.data() + i));
            ampTally = _mm_sub_epi8(ampTally, _mm_cmpeq_epi8(v, amp));
            highTally = _mm_sub_epi8(highTally, _mm_cmpeq_epi8(_mm_or_si128(v, lowBit), high));
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i ampSum = _mm_sad_epu8(ampTally, zero);
        const __m128i highSum = _mm_sad_epu8(highTally, zero);
        counts.amp += std::size_t(_mm_cvtsi128_si32(ampSum)) + std::size_t(_mm_extract_epi16(ampSum, 4));
        counts.high += std::size_t(_mm_cvtsi128_si32(highSum)) + std::size_t(_mm_extract_epi16(highSum, 4));
    }
#endif
    for (; i < page.size(); ++i) {
        const auto b = static_cast<unsigned char>(page[i]);
        counts.amp += b == '&';
        counts.high += (b | 1) == 0xF9;
    }
    return counts;
}

// A fragment whose closing ">" may be implied rather than stored: the last
// piece of a page gets its ">" only in the output, which spares copying a
// piece that may be the whole page.
class FragmentText {
public:
    FragmentText(std::string_view stored, bool closeImplied)
        : s_(stored)
        , close_(closeImplied)
    {
    }

    std::string_view stored() const { return s_; }
    std::size_t size() const { return s_.size() + close_; }
    char operator[](std::size_t i) const { return i < s_.size() ? s_[i] : '>'; }

    // The ">" is never part of "&#".
    std::size_t findReference(std::size_t from) const { return s_.find("&#", from); }

    // The ">" is never a trail byte: a lead byte before it stands alone.
    std::size_t charLength(std::size_t i) const { return i < s_.size() ? sjis::charLength(s_, i) : 1; }
    std::size_t charCount(std::size_t limit) const { return std::min(limit, sjis::charCount(s_, limit) + close_); }

    // Appends bytes [from, end) of the fragment.
    void appendTo(std::string& out, std::size_t from, std::size_t end = std::string_view::npos) const
    {
        end = std::min(end, size());
        if (from >= end)
            return;
        if (from < s_.size())
            out.append(s_.data() + from, std::min(end, s_.size()) - from);
        if (end > s_.size()) // only when the ">" is implied
            out.push_back('>');
    }
    void appendCloseTo(std::string& out) const
    {
        if (close_)
            out.push_back('>');
    }

private:
    std::string_view s_;
    bool close_;
};

// Appends the picture reference with the five-byte name, in one piece.
void appendPicture(std::string& out, std::string_view name)
{
    char picture[kPictureOpen.size() + 5 + kPictureClose.size()];
    std::memcpy(picture, kPictureOpen.data(), kPictureOpen.size());
    std::memcpy(picture + kPictureOpen.size(), name.data(), 5);
    std::memcpy(picture + kPictureOpen.size() + 5, kPictureClose.data(), kPictureClose.size());
    out.append(picture, sizeof picture);
}

// The usual reference: five single-byte characters after the "&#", none of
// them a '&'. Its picture name then holds no "&#" for a later pass to find.
bool plainCodeAt(const FragmentText& f, std::size_t amp)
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
void appendReplacingNumericReferences(std::string& r, const FragmentText& f)
{
    const std::size_t base = r.size();
    // Only the first pass can see a fragment of 7 or 8 characters: every
    // later one sees at least the 20 characters of a picture reference.
    // Seventeen bytes or more make nine characters or more.
    const std::size_t fragmentChars = f.size() <= 16 ? f.charCount(9) : 9;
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
                const std::size_t j = f.findReference(i);
                if (j == std::string_view::npos) {
                    f.appendTo(r, i);
                    return;
                }
                f.appendTo(r, i, j);
                i = j;
                q = 0;
                if (!(firstPass && shortFragment) && plainCodeAt(f, j)) {
                    // Nothing of this reference is put back for a later pass.
                    char code[5]; // may end with the implied ">"
                    for (std::size_t k = 0; k < 5; ++k)
                        code[k] = f[j + 2 + k];
                    appendPicture(r, {code, 5});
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
                const std::size_t len = f.charLength(i);
                f.appendTo(pending, i, i + len);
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
// again and again while its output grows: a raw emoji grows by 23 bytes, a
// numeric reference by at most 20 (every '&' is counted as one), links and
// the BODY style by a little.
std::size_t outputEstimate(std::string_view text)
{
    const ByteCounts counts = countAmpAndHigh(text);
    return text.size() + text.size() / 8 + counts.high * (kPictureOpen.size() + kPictureClose.size() + 3)
        + counts.amp * (kPictureOpen.size() + kPictureClose.size()) + kBodyReplacement.size() + 256;
}

// Makes room in `out` for the rewrite of `text` (a page or a fragment).
void reserveOutput(std::string& out, std::string_view text)
{
    out.reserve(out.size() + outputEstimate(text));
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

// MakeAbsolute, writing into strings the caller keeps so that rewriting
// link after link allocates nothing. Returns false, writing nothing, when
// the fragment has fewer than two double quotes. `fragment` must not lie in
// `rewritten`.
bool makeAbsoluteInto(std::string_view fragment, const PageState& state, std::string& rewritten, std::string* target)
{
    const std::size_t open = fragment.find('"');
    const std::size_t close = open == std::string_view::npos ? open : fragment.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    const std::string_view value = fragment.substr(open + 1, close - open - 1);
    std::string_view prefix;
    if (sjis::findExact(value, "http://") != std::string_view::npos)
        prefix = {};
    else if (!value.empty() && value[0] == '/')
        prefix = state.SiteRoot;
    else
        prefix = state.BaseDir;

    rewritten.clear();
    rewritten.append(fragment.substr(0, open + 1)).append(prefix).append(value).append(fragment.substr(close));
    if (target) {
        target->clear();
        target->append(prefix).append(value);
    }
    return true;
}

// Buffers a page conversion reuses from fragment to fragment.
struct Scratch {
    std::string link;    // the fragment with its link made absolute
    std::string picture; // the same with its picture source made absolute
};

void rewriteScanned(std::string& out, std::string_view fragment, FragmentScan u, PageState& state, Scratch& scratch);

// The last step of a rewrite, given what the fragment holds: numeric
// references first, then raw emoji.
void appendReplacingReferencesAndEmoji(std::string& out, const FragmentText& f, const FragmentScan& found)
{
    if (!found.reference) {
        if (found.rawEmoji)
            appendReplacingRawEmoji(out, f.stored());
        else
            out.append(f.stored());
        f.appendCloseTo(out); // a character of its own: no emoji takes it in
    } else if (!found.rawEmoji) {
        // References only add ASCII: no raw emoji can appear.
        appendReplacingNumericReferences(out, f);
    } else {
        std::string replaced;
        appendReplacingNumericReferences(replaced, f);
        appendReplacingRawEmoji(out, replaced);
    }
}

// Rewrites one piece that some rule touches, `u` being its scan. `fragment`
// is the piece with its ">", except for the last piece of the page, which
// has none yet: a copy gets it only where a rule could read it.
void rewritePiece(std::string& out, std::string_view fragment, bool last, const FragmentScan& u, PageState& state,
                  Scratch& scratch)
{
    if (!last) {
        rewriteScanned(out, fragment, u, state, scratch);
    } else if (!u.body && !u.href && !u.imgSrc && u.accessKey == std::string_view::npos) {
        appendReplacingReferencesAndEmoji(out, FragmentText(fragment, true), u);
    } else {
        std::string closed;
        closed.reserve(fragment.size() + 1);
        closed.append(fragment).push_back('>');
        rewriteScanned(out, closed, u, state, scratch);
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
    result.rewritten = makeAbsoluteInto(fragment, state, result.fragment, &result.target);
    if (!result.rewritten)
        result.fragment = std::string(fragment);
    return result;
}

void RewriteFragment(std::string& out, std::string_view fragment, PageState& state)
{
    if (fragment.size() >= kLargeFragment)
        reserveOutput(out, fragment);
    Scratch scratch;
    rewriteScanned(out, fragment, scan(fragment), state, scratch);
}

namespace {

// RewriteFragment, given the fragment's scan.
void rewriteScanned(std::string& out, std::string_view fragment, FragmentScan u, PageState& state, Scratch& scratch)
{
    std::string_view f = fragment;
    // The tests look at an upper-cased copy of the fragment that is renewed
    // only where a link is rewritten: after a BODY replacement they still see
    // the original fragment.
    bool uDescribesF = true; // spares a last scan when f is what u was made of
    bool linkRewritten = false;

    if (u.body) {
        f = kBodyReplacement;
        uDescribesF = false;
    }

    if (u.href) {
        state.LinkMode = 1;
        state.FreshPage = 1;
        if (makeAbsoluteInto(f, state, scratch.link, &state.LastLinkUrl)) {
            linkRewritten = true;
            f = scratch.link;
            u = scan(f);
            uDescribesF = true;
        }
    }

    if (u.accessKey != std::string_view::npos) {
        // The access-key test reads the text the scan was made of.
        const std::string_view text = linkRewritten ? std::string_view(scratch.link) : fragment;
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
        if (makeAbsoluteInto(f, state, scratch.picture, nullptr)) {
            f = scratch.picture;
            uDescribesF = false;
        }
    }

    // The flags below must describe f itself, not the text the tests saw.
    const FragmentScan now = uDescribesF ? u : scan(f);
    appendReplacingReferencesAndEmoji(out, FragmentText(f, false), now);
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
    Scratch scratch;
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
                rewritePiece(out, page.substr(start, end - start + !last), last, found, state, scratch);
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
