#pragma once
// The handset's 12-dot characters by Shift-JIS code, from three bitmap
// fonts: half-width letters and signs (ASCII), half-width katakana (JIS X
// 0201) and the full-width set (JIS X 0208), each font checked to be of its
// character set so that one cannot stand in for another.

#include "core/Expected.h"
#include "core/PcfFont.h"

#include <optional>
#include <string>

namespace orvane {

// The JIS X 0208 code ((row + 0x20) << 8 | (cell + 0x20)) of a double-byte
// Shift-JIS code (lead byte << 8 | trail byte); nullopt when the code is
// not one, or lies beyond the 94 rows (the user-defined and emoji codes).
std::optional<unsigned> jisX0208Code(unsigned sjisCode);

class HandsetGlyphs {
public:
    static constexpr int kHalfWidth = 6;
    static constexpr int kFullWidth = 12;

    static Expected<HandsetGlyphs, std::string> assemble(PcfFont ascii, PcfFont kana, PcfFont kanji);

    // The glyph of one byte (below 0x100) or of a double-byte code. A code
    // no font has, or no font is for, is a blank cell: half width for one
    // byte, full width for two.
    DotGlyph glyph(unsigned sjisCode) const;

private:
    HandsetGlyphs(PcfFont ascii, PcfFont kana, PcfFont kanji);

    PcfFont m_ascii;
    PcfFont m_kana;
    PcfFont m_kanji;
};

} // namespace orvane
