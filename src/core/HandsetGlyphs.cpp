/*
 * Looks up the handset's glyphs in three PCF fonts. assemble checks each font's CHARSET_REGISTRY
 * before the private constructor takes them, so every HandsetGlyphs holds fonts of the expected
 * sets. glyph sends one-byte codes to the kana or ASCII font, and sends two-byte codes through
 * jisX0208Code to the kanji font. It falls back to a blank cell, every dot clear, whenever a code
 * has no font or its font has no glyph for it.
 */
#include "core/HandsetGlyphs.h"

#include "core/ShiftJis.h"

#include <utility>

namespace orvane {

namespace {

// Only ASCII letters of text are upper-cased, so prefix must be upper case: "iso8859-1" starts
// with "ISO8859".
bool startsWithUpper(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != prefix[i])
            return false;
    }
    return true;
}

// Fails when the font has no CHARSET_REGISTRY, or one that does not start with registry, and names
// the role and what the font has instead.
Expected<void, std::string> ofCharset(const PcfFont& font, const char* role, std::string_view registry)
{
    const auto found = font.stringProperty("CHARSET_REGISTRY");
    if (!found || !startsWithUpper(*found, registry))
        return Unexpected("the " + std::string(role) + " font is not of " + std::string(registry) + " but of "
            + found.value_or("no character set"));
    return {};
}

DotGlyph blank(int width, int height)
{
    // Every one of the width × height dots starts false.
    return DotGlyph {width, height, std::vector<bool>(std::size_t(width) * std::size_t(height))};
}

} // namespace

std::optional<unsigned> jisX0208Code(unsigned sjisCode)
{
    const unsigned lead = sjisCode >> 8;
    const unsigned trail = sjisCode & 0xFF;
    // A code wider than 16 bits, or bytes outside the lead and trail ranges sjis accepts, has no
    // JIS code.
    if (lead > 0xFF || !sjis::isLead(static_cast<unsigned char>(lead))
        || !sjis::isTrail(static_cast<unsigned char>(trail)))
        return std::nullopt;
    // Each lead byte holds two rows: the first in trail bytes below 0x9F.
    const unsigned pair = (lead <= 0x9F ? lead - 0x70 : lead - 0xB0) * 2;
    unsigned row, cell;
    // For 889F, lead 88 gives pair 0x30, and trail 9F puts it in that second row with cell 9F - 7E
    // = 0x21, giving 0x3021. For 8140, the first row is 0x21 and the cell is 40 - 1F = 0x21,
    // giving 0x2121.
    if (trail >= 0x9F) {
        row = pair;
        cell = trail - 0x7E;
    } else {
        row = pair - 1;
        // Trail bytes skip 0x7F, so a trail from 0x80 up sits one lower.
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    // A lead from F0 up gives a row of 0x7F or more, which this check rejects.
    if (row < 0x21 || row > 0x7E)
        return std::nullopt;
    return row << 8 | cell;
}

Expected<HandsetGlyphs, std::string> HandsetGlyphs::assemble(PcfFont ascii, PcfFont kana, PcfFont kanji)
{
    // All three checks run before the loop starts, and the first failure in the order ASCII,
    // katakana, kanji is the one returned.
    for (auto check : {ofCharset(ascii, "ASCII", "ISO8859"), ofCharset(kana, "katakana", "JISX0201"),
             ofCharset(kanji, "kanji", "JISX0208")}) {
        if (!check)
            return Unexpected(check.error());
    }
    return HandsetGlyphs(std::move(ascii), std::move(kana), std::move(kanji));
}

HandsetGlyphs::HandsetGlyphs(PcfFont ascii, PcfFont kana, PcfFont kanji)
    : m_ascii(std::move(ascii))
    , m_kana(std::move(kana))
    , m_kanji(std::move(kanji))
{
}

DotGlyph HandsetGlyphs::glyph(unsigned sjisCode) const
{
    if (sjisCode <= 0xFF) {
        const PcfFont* font = nullptr;
        // Shift-JIS's one-byte half is JIS X 0201: a handset showed 0x5C as
        // a yen sign and 0x7E as an overline, which the kana font holds.
        if (sjisCode == 0x5C || sjisCode == 0x7E || (sjisCode >= 0xA1 && sjisCode <= 0xDF))
            font = &m_kana;
        else if (sjisCode >= 0x20 && sjisCode <= 0x7E)
            font = &m_ascii;
        if (font) {
            if (auto found = font->glyph(sjisCode))
                return std::move(*found);
        }
        // Control bytes, 0x80-0xA0, bytes from 0xE0 up and missing glyphs all give a half-width
        // blank as tall as the ASCII font's cell.
        return blank(kHalfWidth, m_ascii.cellHeight());
    }
    if (const auto jis = jisX0208Code(sjisCode)) {
        if (auto found = m_kanji.glyph(*jis))
            return std::move(*found);
    }
    // A code with no JIS X 0208 place, or no glyph in the kanji font, gives a full-width blank as
    // tall as the kanji font's cell.
    return blank(kFullWidth, m_kanji.cellHeight());
}

} // namespace orvane
