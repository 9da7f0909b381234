#pragma once
// X11 bitmap fonts in their portable compiled form (.pcf, or .pcf.gz as
// Debian ships them): the glyph of a code as dots placed in the font's
// character cell. Every count and offset in the file is checked while it is
// read, so hostile bytes give a reason, never a read out of bounds, and a
// font once read answers any code without failing.

#include "core/Expected.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A glyph in its cell: `width` dots (the glyph's advance) by `height` (the
// font's ascent and descent), row after row from the top.
struct DotGlyph {
    int width = 0;
    int height = 0;
    std::vector<bool> dots; // width * height

    bool dot(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dots[y * width + x]; }
    bool blank() const;
};

class PcfFont {
public:
    // Cells and glyphs beyond this many dots a side are taken for garbage:
    // no bitmap font is that large, and the dots are kept one by one.
    static constexpr int kMaxDots = 256;

    // A font from the bytes of its file, gzipped or not.
    static Expected<PcfFont, std::string> read(std::string_view bytes);

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int cellHeight() const { return m_ascent + m_descent; }
    std::size_t glyphCount() const { return m_metrics.size(); }

    // A property's value ("CHARSET_REGISTRY", "FONT_ASCENT" ...); nullopt
    // when the font has none of that name, or it is of the other kind.
    std::optional<std::string> stringProperty(std::string_view name) const;
    std::optional<std::int32_t> integerProperty(std::string_view name) const;

    // The glyph the font encodes at `code` (in a two-byte font the first
    // byte << 8 | the second); nullopt when it encodes none there.
    std::optional<DotGlyph> glyph(std::uint32_t code) const;

private:
    struct Metrics {
        int left = 0; // bearing: from the cell's origin to the ink's first column
        int right = 0; // to the column after the ink's last
        int advance = 0;
        int ascent = 0; // of the ink above the baseline
        int descent = 0;
    };
    struct Property {
        std::string name;
        bool isString = false;
        std::string text;
        std::int32_t number = 0;
    };
    struct Encoding {
        int firstByte2 = 0;
        int lastByte2 = -1;
        int firstByte1 = 0;
        int lastByte1 = -1;
        std::vector<std::uint16_t> glyphs; // 0xFFFF: none
    };
    // How the bitmaps' bytes hold their dots.
    struct Packing {
        int rowPad = 1; // each row is a whole number of these bytes
        int unit = 1; // bytes swapped as one when the byte order differs from the bit order
        bool leftmostHigh = true; // the leftmost dot is a byte's top bit
        bool swapped = false;
    };

    friend class PcfReader;

    std::vector<Property> m_properties;
    std::vector<Metrics> m_metrics;
    std::vector<std::uint32_t> m_offsets; // of each glyph in m_bitmaps
    std::string m_bitmaps;
    Packing m_packing;
    Encoding m_encoding;
    int m_ascent = 0;
    int m_descent = 0;
};

} // namespace orvane
