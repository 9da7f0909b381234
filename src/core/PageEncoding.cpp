#include "core/PageEncoding.h"

#include "core/ShiftJis.h"

namespace orvane {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

unsigned char byteAt(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

bool inRange(unsigned char b, unsigned char first, unsigned char last)
{
    return b >= first && b <= last;
}

// ISO-2022-JP shifts into kanji (JIS C 6226, JIS X 0208, JIS X 0212) or
// half-width katakana by escapes; ESC is never a Shift-JIS trail byte.
std::size_t jisShiftAt(std::string_view s)
{
    for (std::size_t i = s.find('\x1B'); i != kNone; i = s.find('\x1B', i + 1)) {
        const std::string_view rest = s.substr(i + 1, 3);
        if (rest.starts_with("$@") || rest.starts_with("$B") || rest.starts_with("$(D") || rest.starts_with("(I"))
            return i;
    }
    return kNone;
}

struct Reading {
    std::size_t units = 0; // characters of more than one byte
    std::size_t telling = 0; // of those, the ones that speak for the encoding
    std::size_t invalid = 0; // bytes of 0x80 up that form no character
    std::size_t first = kNone;

    // Nearly every byte fits, and some characters speak for it. A stray
    // byte or a page cut short does not hide the encoding.
    bool fits(std::size_t leastUnits) const { return units >= leastUnits && invalid * 8 <= units; }
    void unit(std::size_t at, bool tells)
    {
        first = first == kNone ? at : first;
        ++units;
        telling += tells ? 1 : 0;
    }
};

// Characters of three or four bytes tell: Japanese text in UTF-8 is made
// of them, and Shift-JIS text almost never lines up into one.
Reading readUtf8(std::string_view s)
{
    Reading r;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byteAt(s, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF; // the second byte's range: no overlong forms, no surrogates
        if (inRange(b, 0xC2, 0xDF)) {
            length = 2;
        } else if (inRange(b, 0xE0, 0xEF)) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : low;
            high = b == 0xED ? 0x9F : high;
        } else if (inRange(b, 0xF0, 0xF4)) {
            length = 4;
            low = b == 0xF0 ? 0x90 : low;
            high = b == 0xF4 ? 0x8F : high;
        }
        bool whole = length > 0;
        std::size_t k = 1;
        for (; whole && k < length && i + k < s.size(); ++k)
            whole = k == 1 ? inRange(byteAt(s, i + k), low, high) : inRange(byteAt(s, i + k), 0x80, 0xBF);
        if (whole && k < length)
            break; // a page cut short inside its last character
        if (!whole) {
            ++r.invalid;
            ++i;
            continue;
        }
        r.unit(i, length >= 3);
        i += length;
    }
    return r;
}

// The rows of punctuation, hiragana and katakana (A1, A4, A5) and the
// half-width katakana after SS2 tell: Japanese text is mostly kana. Text
// in Shift-JIS half-width katakana also reads as pairs of A1-DF, but
// seldom starts its pairs with those three.
Reading readEucJp(std::string_view s)
{
    Reading r;
    const auto isEucByte = [&](std::size_t at) { return at < s.size() && inRange(byteAt(s, at), 0xA1, 0xFE); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byteAt(s, i);
        if (b < 0x80) {
            ++i;
        } else if (b == 0x8E && i + 1 < s.size() && inRange(byteAt(s, i + 1), 0xA1, 0xDF)) {
            r.unit(i, true);
            i += 2;
        } else if (b == 0x8F && isEucByte(i + 1) && isEucByte(i + 2)) {
            r.unit(i, false);
            i += 3;
        } else if (isEucByte(i) && isEucByte(i + 1)) {
            r.unit(i, b == 0xA1 || b == 0xA4 || b == 0xA5);
            i += 2;
        } else {
            ++r.invalid;
            ++i;
        }
    }
    return r;
}

std::size_t shiftJisFaults(std::string_view s)
{
    std::size_t faults = 0;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byteAt(s, i);
        const std::size_t length = sjis::charLength(s, i);
        faults += length == 1 && b >= 0x80 && !inRange(b, 0xA1, 0xDF) ? 1 : 0;
        i += length;
    }
    return faults;
}

} // namespace

EncodingGuess guessEncoding(std::string_view page)
{
    if (const std::size_t at = jisShiftAt(page); at != kNone)
        return {TextEncoding::Iso2022Jp, at};
    const Reading utf8 = readUtf8(page);
    if (utf8.fits(1) && utf8.telling > 0)
        return {TextEncoding::Utf8, utf8.first};
    const Reading euc = readEucJp(page);
    if (euc.fits(2) && ((euc.telling >= 3 && euc.telling * 3 >= euc.units) || shiftJisFaults(page) > 0))
        return {TextEncoding::EucJp, euc.first};
    return {};
}

} // namespace orvane
