#include "core/RuleTriggers.h"

#include "core/ShiftJis.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace orvane::converter {
namespace {

// The bytes where a keyword, a reference or a raw emoji may start. Other
// bytes need no look, and only these are checked for lying on a character
// start.
enum Candidate : unsigned char { kNoCandidate, kClose, kOpen, kAmpersand, kLetterH, kLetterA, kLetterI, kEmojiLead };
constexpr std::size_t kCandidateKinds = 8;

constexpr std::array<unsigned char, 256> kCandidateOf = [] {
    std::array<unsigned char, 256> table {};
    table['>'] = kClose;
    table['<'] = kOpen;
    table['&'] = kAmpersand;
    table['H'] = table['h'] = kLetterH;
    table['A'] = table['a'] = kLetterA;
    table['I'] = table['i'] = kLetterI;
    table[0xF8] = table[0xF9] = kEmojiLead;
    return table;
}();

// The bytes that may follow each kind of candidate in a text that passes
// its test. Letters, '<' and '&' are so common in a page that looking
// closely at each of them would cost more than the rest of the sweep.
constexpr std::array<std::array<bool, 256>, kCandidateKinds> kMayFollow = [] {
    std::array<std::array<bool, 256>, kCandidateKinds> table {};
    table[kClose].fill(true);
    table[kOpen]['B'] = table[kOpen]['b'] = true;
    table[kOpen]['F'] = table[kOpen]['f'] = true;
    table[kOpen]['M'] = table[kOpen]['m'] = true;
    table[kAmpersand]['#'] = true;
    table[kLetterH]['R'] = table[kLetterH]['r'] = true;
    table[kLetterA]['C'] = table[kLetterA]['c'] = true;
    table[kLetterI]['M'] = table[kLetterI]['m'] = true;
    for (unsigned b = 0; b < 256; ++b)
        table[kEmojiLead][b] = sjis::isTrail(static_cast<unsigned char>(b));
    return table;
}();

// The tests made at candidate bytes of one text.
class CandidateTests {
public:
    explicit CandidateTests(std::string_view text)
        : m_text(text.data())
        , m_size(text.size())
    {
    }

    std::size_t size() const { return m_size; }
    Candidate candidateAt(std::size_t at) const { return static_cast<Candidate>(kCandidateOf[byte(at)]); }

    // The first candidate at or after `at` that the byte after it does not
    // rule out, or the text size.
    std::size_t nextCandidate(std::size_t at) const
    {
        for (;; ++at) {
            // Four bytes at a time: most bytes of a page are no candidate.
            while (m_size - at >= 4
                && !(kCandidateOf[byte(at)] | kCandidateOf[byte(at + 1)] | kCandidateOf[byte(at + 2)]
                    | kCandidateOf[byte(at + 3)]))
                at += 4;
            if (at >= m_size)
                return m_size;
            const unsigned char kind = kCandidateOf[byte(at)];
            if (kind == kClose || (at + 1 < m_size && kMayFollow[kind][byte(at + 1)]))
                return at;
        }
    }

    // `at` is known to be a character start ('<', '&', '>' and the text
    // start are, being never trail bytes).
    void charStartsAt(std::size_t at) { m_charStart = at; }

    bool bodyAt(std::size_t at) const // at a '<'
    {
        return hasFolded4(at, "<bod") && m_size - at >= 5 && (byte(at + 4) | 0x20) == 'y';
    }
    bool formAt(std::size_t at) const // at a '<'
    {
        return hasFolded4(at, "<for") && m_size - at >= 5 && (byte(at + 4) | 0x20) == 'm';
    }
    bool metaAt(std::size_t at) const // at a '<'
    {
        return hasFolded4(at, "<met") && m_size - at >= 5 && (byte(at + 4) | 0x20) == 'a';
    }
    bool referenceAt(std::size_t at) const { return at + 1 < m_size && m_text[at + 1] == '#'; } // at a '&'
    bool hrefAt(std::size_t at) { return hasFolded4(at, "href") && isCharStart(at); }
    bool accessKeyAt(std::size_t at)
    {
        return hasFolded4(at, "acce") && m_size - at >= 9 && hasFolded4(at + 4, "sske") && (byte(at + 8) | 0x20) == 'y'
            && isCharStart(at);
    }
    bool imgSrcAt(std::size_t at)
    {
        return hasFolded4(at, "img ") && byte(at + 3) == ' ' && m_size - at >= 7 && (byte(at + 4) | 0x20) == 's'
            && (byte(at + 5) | 0x20) == 'r' && (byte(at + 6) | 0x20) == 'c' && isCharStart(at);
    }
    bool rawEmojiAt(std::size_t at) // at 0xF8 or 0xF9
    {
        if (at + 1 >= m_size || !sjis::isTrail(byte(at + 1)))
            return false;
        if (byte(at) == 0xF9 && byte(at + 1) > 0xB0)
            return false;
        return isCharStart(at);
    }

private:
    unsigned char byte(std::size_t at) const { return static_cast<unsigned char>(m_text[at]); }

    // The four bytes at `at`, with ASCII upper case folded to lower, equal
    // `word`. Exact for letters; the fold also lets 0x00 pass for a space
    // and 0x1C for '<', which the callers rule out.
    bool hasFolded4(std::size_t at, const char (&word)[5]) const
    {
        if (m_size - at < 4)
            return false;
        std::uint32_t text;
        std::uint32_t wanted;
        std::memcpy(&text, m_text + at, 4);
        std::memcpy(&wanted, word, 4);
        return (text | 0x20202020u) == wanted;
    }

    // The character start only ever moves forward, so a sweep stays linear
    // however the candidates fall.
    bool isCharStart(std::size_t at)
    {
        if (at > 0 && byte(at - 1) < 0x40) {
            // Neither lead nor trail: a character of its own ends there.
            m_charStart = at;
            return true;
        }
        while (m_charStart < at)
            m_charStart += sjis::charLength({m_text, m_size}, m_charStart);
        return m_charStart == at;
    }

    const char* m_text;
    std::size_t m_size;
    std::size_t m_charStart = 0; // a character start at or before the byte looked at
};

// Reads from `from` (a character start) for the triggers, into `found`.
// Reading a page, it stops at the first '>' and returns its position;
// otherwise it returns the text size.
template <bool StopAtClose> std::size_t readTriggers(CandidateTests& tests, std::size_t from, RuleTriggers& found)
{
    tests.charStartsAt(from);
    for (std::size_t at = tests.nextCandidate(from); at < tests.size(); at = tests.nextCandidate(at + 1)) {
        switch (tests.candidateAt(at)) {
        case kClose:
            if (StopAtClose)
                return at;
            break;
        case kOpen:
            tests.charStartsAt(at);
            found.body = found.body || tests.bodyAt(at);
            found.form = found.form || tests.formAt(at);
            found.meta = found.meta || tests.metaAt(at);
            break;
        case kAmpersand:
            tests.charStartsAt(at);
            found.numericReference = found.numericReference || tests.referenceAt(at);
            break;
        case kLetterH:
            found.href = found.href || tests.hrefAt(at);
            break;
        case kLetterA:
            if (found.accessKeyAt == RuleTriggers::kNone && tests.accessKeyAt(at))
                found.accessKeyAt = at - from;
            break;
        case kLetterI:
            found.imgSrc = found.imgSrc || tests.imgSrcAt(at);
            break;
        case kEmojiLead:
            found.rawEmoji = found.rawEmoji || tests.rawEmojiAt(at);
            break;
        case kNoCandidate:
            break;
        }
    }
    return tests.size();
}

} // namespace

RuleTriggers findTriggers(std::string_view text)
{
    RuleTriggers found;
    CandidateTests tests(text);
    readTriggers<false>(tests, 0, found);
    return found;
}

std::size_t findFragmentTriggers(std::string_view page, std::size_t from, RuleTriggers& found)
{
    CandidateTests tests(page);
    return readTriggers<true>(tests, from, found);
}

} // namespace orvane::converter
