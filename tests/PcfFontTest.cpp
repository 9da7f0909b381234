// X11 bitmap fonts: fixtures written here in every order of bytes and dots
// the format has, the same bytes cut short or spoiled, and the 12-dot fonts
// Debian installs (xfonts-shinonome) looked up by Shift-JIS code.

#include "core/PcfFont.h"
#include "core/HandsetGlyphs.h"

#include "support/Gzipped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using orvane::DotGlyph;
using orvane::HandsetGlyphs;
using orvane::PcfFont;

// How a fixture stores its numbers and dots.
struct Layout {
    // When set, the numbers inside each table are written big-endian; the format words and the
    // table of contents stay little-endian regardless.
    bool bigEndian = false;
    // When false, the dots in every bitmap byte are mirrored, so the leftmost dot sits in the low
    // bit.
    bool leftmostHigh = true;
    // Only 1, 2, 4 and 8 are encoded, by log2 below.
    int pad = 1; // bytes per row, a multiple of
    int unit = 1; // bytes swapped as one
    // Compressed metrics take one byte per value, biased by 0x80, and a two-byte count.
    bool compressed = false; // metrics in five bytes
};

struct Metric {
    // Bearings, advance, ascent and descent in dots, in the order the metrics table stores them.
    int left, right, advance, ascent, descent;
};

struct Property {
    std::string name;
    // A string is written with flag 1 and an offset into the string pool; an integer with flag 0
    // and its value.
    std::variant<std::string, std::int32_t> value;
};

struct Fixture {
    Layout layout;
    // An ascent of 10 and a descent of 2 give the cell height of 12 that the tests expect.
    std::vector<Property> properties {{"CHARSET_REGISTRY", "ISO8859"}, {"FONT_ASCENT", 10}, {"FONT_DESCENT", 2}};
    // When present, these are written in a table of their own and, as the cell test shows, decide
    // where ink is placed instead of the properties.
    std::optional<std::pair<int, int>> accelerators; // ascent, descent
    std::vector<Metric> metrics;
    // Each glyph's rows, the leftmost dot in a byte's top bit and the bytes
    // in reading order: put in the layout's order when written.
    std::vector<std::string> bitmaps;
    // Setting this skips the padding to the scan unit, the bit mirroring and the byte swapping.
    bool storedAsGiven = false; // the bitmaps are already in the layout's order
    // A one-byte font leaves both byte1 bounds at 0.
    int firstByte2 = 0, lastByte2 = 0, firstByte1 = 0, lastByte1 = 0;
    // One glyph index per code, rows of byte2 within byte1; 0xFFFF means the code has no glyph.
    std::vector<std::uint16_t> encoding;
};

// Writes the low `size` bytes of value; 0x0102 with size 2 gives 01 02 big-endian and 02 01
// little-endian.
void put(std::string& out, std::uint32_t value, int size, bool bigEndian)
{
    for (int i = 0; i < size; ++i)
        out.push_back(char(value >> (8 * (bigEndian ? size - 1 - i : i)) & 0xFF));
}

int log2(int n)
{
    // Any size other than 2, 4 or 8 gives 0, which is the right answer for 1.
    return n == 8 ? 3 : n == 4 ? 2 : n == 2 ? 1 : 0;
}

char reversed(char byte)
{
    unsigned char out = 0;
    // Bit i moves to bit 7 - i, so 0x80 becomes 0x01 and 0xC0 becomes 0x03.
    for (int bit = 0; bit < 8; ++bit)
        out = static_cast<unsigned char>(out | ((static_cast<unsigned char>(byte) >> bit & 1) << (7 - bit)));
    return char(out);
}

// Rows drawn with '#' as a glyph's bitmap, each row padded to `pad` bytes.
std::string inkBytes(const std::vector<std::string>& rows, int pad)
{
    std::string out;
    for (const auto& row : rows) {
        std::string bytes((row.size() + 7) / 8, '\0');
        // A row is rounded up to whole bytes, then to a multiple of pad: 11 dots take 2 bytes, or
        // 4 bytes with pad 4.
        bytes.resize((bytes.size() + pad - 1) / pad * pad, '\0');
        for (std::size_t x = 0; x < row.size(); ++x) {
            // Dot x goes in byte x / 8 at bit 7 - x % 8, the leftmost dot highest.
            if (row[x] == '#')
                bytes[x / 8] = char(bytes[x / 8] | 0x80 >> (x % 8));
        }
        out += bytes;
    }
    return out;
}

// The font's file: its tables in the layout's order, the encodings last.
std::string build(const Fixture& f)
{
    const Layout& l = f.layout;
    const bool be = l.bigEndian;
    // Bits 0-1 hold the pad's log2, bit 2 the byte order, bit 3 the dot order and bits 4-5 the
    // unit's log2; for example, big-endian, leftmost high, pad 4 and unit 2 give 2 | 4 | 8 | 16 =
    // 30.
    const std::uint32_t order
        = std::uint32_t(log2(l.pad) | (be ? 4 : 0) | (l.leftmostHigh ? 8 : 0) | log2(l.unit) << 4);
    std::vector<std::pair<std::uint32_t, std::string>> tables;
    // Each table starts with its format word, always little-endian; the table of contents copies
    // those four bytes.
    const auto begin = [](std::uint32_t format) {
        std::string table;
        put(table, format, 4, false);
        return table;
    };

    if (!f.properties.empty()) {
        std::string t = begin(order);
        std::string strings;
        put(t, std::uint32_t(f.properties.size()), 4, be);
        for (const auto& p : f.properties) {
            put(t, std::uint32_t(strings.size()), 4, be);
            strings += p.name + '\0';
            if (const auto* text = std::get_if<std::string>(&p.value)) {
                t.push_back(1);
                put(t, std::uint32_t(strings.size()), 4, be);
                strings += *text + '\0';
            } else {
                t.push_back(0);
                put(t, std::uint32_t(std::get<std::int32_t>(p.value)), 4, be);
            }
        }
        // After one flag byte per property the table is padded to four bytes: with three
        // properties, by one zero byte.
        t.append((4 - f.properties.size() % 4) % 4, '\0');
        put(t, std::uint32_t(strings.size()), 4, be);
        tables.push_back({1u << 0, t + strings});
    }
    if (f.accelerators) {
        std::string t = begin(order);
        // The flags, the overlap and the two 12-byte bound boxes are zero; only the ascent and
        // descent carry values.
        t.append(8, '\0'); // flags
        put(t, std::uint32_t(f.accelerators->first), 4, be);
        put(t, std::uint32_t(f.accelerators->second), 4, be);
        t.append(4 + 2 * 12, '\0'); // overlap, bounds
        tables.push_back({1u << 8, t});
    }
    {
        // Adding 0x100 to the format marks the metrics as compressed.
        std::string t = begin(order | (l.compressed ? 0x100 : 0));
        put(t, std::uint32_t(f.metrics.size()), l.compressed ? 2 : 4, be);
        for (const auto& m : f.metrics) {
            for (int v : {m.left, m.right, m.advance, m.ascent, m.descent}) {
                if (l.compressed)
                    t.push_back(char(v + 0x80));
                else
                    put(t, std::uint32_t(v) & 0xFFFF, 2, be);
            }
            // An uncompressed metric has a sixth, zero 16-bit field after the five values.
            if (!l.compressed)
                put(t, 0, 2, be);
        }
        tables.push_back({1u << 2, t});
    }
    {
        std::string data;
        std::vector<std::uint32_t> offsets;
        for (const auto& b : f.bitmaps) {
            // Offsets are recorded before the bytes are rearranged, so they point at each glyph's
            // first byte in either order.
            offsets.push_back(std::uint32_t(data.size()));
            data += b;
        }
        if (!f.storedAsGiven) {
            data.append((l.unit - data.size() % l.unit) % l.unit, '\0');
            if (!l.leftmostHigh)
                std::transform(data.begin(), data.end(), data.begin(), reversed);
            // Units are swapped only when byte order and dot order differ: the row 80 03 stays 80
            // 03 when big-endian with the leftmost dot high, becomes 03 80 when little-endian with
            // it high, 01 C0 when little-endian with it low (mirrored only) and C0 01 when
            // big-endian with it low (mirrored, then swapped).
            if (be != l.leftmostHigh) {
                for (std::size_t i = 0; i < data.size(); i += l.unit)
                    std::reverse(data.begin() + i, data.begin() + i + l.unit);
            }
        }
        std::string t = begin(order);
        put(t, std::uint32_t(offsets.size()), 4, be);
        for (auto offset : offsets)
            put(t, offset, 4, be);
        // Four sizes, one for each pad a reader may choose; all are equal because the data is
        // written at the layout's own pad.
        for (int i = 0; i < 4; ++i)
            put(t, std::uint32_t(data.size()), 4, be);
        tables.push_back({1u << 3, t + data});
    }
    {
        std::string t = begin(order);
        // The fifth value, 0, is the default character.
        for (int v : {f.firstByte2, f.lastByte2, f.firstByte1, f.lastByte1, 0})
            put(t, std::uint32_t(v) & 0xFFFF, 2, be);
        for (auto glyph : f.encoding)
            put(t, glyph, 2, be);
        tables.push_back({1u << 5, t});
    }

    // A four-byte signature and the table count; the headers that follow are always little-endian.
    std::string file("\1fcp", 4);
    put(file, std::uint32_t(tables.size()), 4, false);
    // The first table starts after the 8-byte header and one 16-byte entry per table: 72 bytes for
    // the four tables of sample().
    std::size_t offset = 8 + 16 * tables.size();
    for (const auto& [type, t] : tables) {
        put(file, type, 4, false);
        file += t.substr(0, 4);
        put(file, std::uint32_t(t.size()), 4, false);
        put(file, std::uint32_t(offset), 4, false);
        offset += t.size();
    }
    for (const auto& [type, t] : tables)
        file += t;
    return file;
}

// Ink over two bytes a row, lopsided so that a mirrored or swapped read shows.
const std::vector<std::string> kWide = {
    "##........#",
    "#.#......##",
    "#..#....#.#",
};
// Three dots wide and four tall, reaching below the baseline in sample().
const std::vector<std::string> kHook = {
    "###",
    "#.#",
    "..#",
    "##.",
};

// Three glyphs of a one-byte font: 'A' wide and above the baseline, 'g'
// reaching below it, ' ' without ink. Cell: ascent 10, descent 2.
Fixture sample(const Layout& layout = {})
{
    Fixture f;
    f.layout = layout;
    // 'A' spans bearings 1 to 12, matching kWide's 11 columns, and rises 3 rows; 'g' spans 2 to 5
    // with 2 rows above the baseline and 2 below.
    f.metrics = {{1, 12, 12, 3, 0}, {2, 5, 6, 2, 2}, {0, 0, 6, 0, 0}};
    f.bitmaps = {inkBytes(kWide, layout.pad), inkBytes(kHook, layout.pad), ""};
    f.firstByte2 = 0x20;
    f.lastByte2 = 'g';
    // One entry for each code from 0x20 to 'g', 72 in all, every one without a glyph until the
    // three below are set.
    f.encoding.assign('g' - 0x20 + 1, 0xFFFF);
    f.encoding['A' - 0x20] = 0;
    f.encoding['g' - 0x20] = 1;
    f.encoding[0] = 2;
    return f;
}

// The glyph as rows of '#' and '.', for comparing and for a reader.
std::string art(const DotGlyph& glyph)
{
    std::string out;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x)
            out += glyph.dot(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::string art(const std::optional<DotGlyph>& glyph)
{
    return glyph ? art(*glyph) : "(none)\n";
}

// A cell of `width` by 12 with the rows given from `top` down.
std::string cell(int width, int top, const std::vector<std::string>& rows)
{
    std::string out;
    // Rows outside the given ones are filled with '.' to the cell's width.
    for (int y = 0; y < 12; ++y)
        out += (y >= top && y - top < int(rows.size()) ? rows[y - top] : std::string(width, '.')) + '\n';
    return out;
}

// The ink's top is the cell's ascent minus the glyph's: 10 - 3 = 7 for 'A' and 10 - 2 = 8 for 'g',
// shifted right by the left bearing of 1 and 2 dots.
const std::string kWideCell = cell(12, 7, {".##........#", ".#.#......##", ".#..#....#.#"});
const std::string kHookCell = cell(6, 8, {"..###.", "..#.#.", "....#.", "..##.."});

TEST(PcfFont, ReadsEveryOrderOfBytesAndDots)
{
    // 2 × 2 × 4 × 3 × 2 = 96 layouts, each built and read back.
    for (bool bigEndian : {false, true})
        for (bool leftmostHigh : {false, true})
            for (int pad : {1, 2, 4, 8})
                for (int unit : {1, 2, 4})
                    for (bool compressed : {false, true}) {
                        const Layout layout {bigEndian, leftmostHigh, pad, unit, compressed};
                        SCOPED_TRACE(testing::Message()
                            << "big-endian " << bigEndian << ", leftmost high " << leftmostHigh << ", pad " << pad
                            << ", unit " << unit << ", compressed " << compressed);
                        const auto font = PcfFont::read(build(sample(layout)));
                        ASSERT_TRUE(font) << font.error();
                        EXPECT_EQ(font->cellHeight(), 12);
                        EXPECT_EQ(font->stringProperty("CHARSET_REGISTRY"), "ISO8859");
                        EXPECT_EQ(font->integerProperty("FONT_DESCENT"), 2);
                        // Asking for a string property as an integer gives nothing, not a number.
                        EXPECT_EQ(font->integerProperty("CHARSET_REGISTRY"), std::nullopt);
                        EXPECT_EQ(art(font->glyph('A')), kWideCell);
                        EXPECT_EQ(art(font->glyph('g')), kHookCell);
                        EXPECT_EQ(art(font->glyph(' ')), cell(6, 0, {}));
                        // These lie below the range, inside it without a glyph, above it, and
                        // beyond one byte.
                        for (std::uint32_t absent : {0x1Fu, 0x42u, 0x68u, 0x141u, 0x10041u})
                            EXPECT_FALSE(font->glyph(absent)) << std::hex << absent;
                    }
}

// One row "#.............##" as each order stores it, written out by hand
// rather than by the fixture's own rearranging.
TEST(PcfFont, StoredBytesOfOneRowInEachOrder)
{
    struct Case {
        bool bigEndian, leftmostHigh;
        int pad, unit;
        std::string stored;
    };
    // Each stored string is the row "#.............##" in one layout, checked against the layout
    // of 16 dots being 80 03 when read in reading order with the leftmost dot high.
    const Case cases[] = {
        {true, true, 2, 2, "\x80\x03"},
        {false, false, 2, 2, "\x01\xC0"},
        {true, false, 2, 2, "\xC0\x01"},
        {false, true, 2, 2, "\x03\x80"},
        {false, true, 4, 4, std::string("\0\0\x03\x80", 4)},
        {true, false, 1, 1, "\x01\xC0"},
        {false, true, 1, 1, "\x80\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "big-endian " << c.bigEndian << ", leftmost high " << c.leftmostHigh
                                        << ", unit " << c.unit);
        Fixture f = sample({c.bigEndian, c.leftmostHigh, c.pad, c.unit});
        // Dots 0 to 16 with an ascent of 1 put the single row at 10 - 1 = 9.
        f.metrics = {{0, 16, 16, 1, 0}};
        f.bitmaps = {c.stored};
        f.storedAsGiven = true;
        // Only 'A' keeps a glyph, so no code points at the second or third glyph, which this font
        // no longer has.
        f.encoding.assign(f.encoding.size(), 0xFFFF);
        f.encoding['A' - 0x20] = 0;
        const auto font = PcfFont::read(build(f));
        ASSERT_TRUE(font) << font.error();
        EXPECT_EQ(art(font->glyph('A')), cell(16, 9, {"#.............##"}));
    }
}

TEST(PcfFont, TwoByteFontsIndexByBothBytesAndMayBeGzipped)
{
    Fixture f = sample({.bigEndian = true, .pad = 4});
    f.firstByte1 = 0x24;
    f.lastByte1 = 0x25;
    f.firstByte2 = 0x21;
    f.lastByte2 = 0x23;
    // The codes run 0x21 to 0x23 within 0x24 and 0x25, so code 0x2422 is at (0x24 - 0x24) × 3 + 1
    // = 1 and code 0x2521 at 1 × 3 + 0 = 3.
    f.encoding = {0xFFFF, 0, 0xFFFF, 1, 0xFFFF, 0xFFFF}; // 0x2422 and 0x2521
    const auto font = PcfFont::read(orvane::test::gzipped(build(f)));
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(art(font->glyph(0x2422)), kWideCell);
    EXPECT_EQ(art(font->glyph(0x2521)), kHookCell);
    // Codes without a glyph, a byte just outside either range, a single byte and a third byte are
    // all absent.
    for (std::uint32_t absent : {0x2421u, 0x2523u, 0x2322u, 0x2622u, 0x2420u, 0x2424u, 0x22u, 0x12422u})
        EXPECT_FALSE(font->glyph(absent)) << std::hex << absent;
}

TEST(PcfFont, CellFromTheAcceleratorsElseTheProperties)
{
    struct Case {
        const char* what;
        bool properties;
        std::optional<std::pair<int, int>> accelerators;
        int top; // of the hook's ink
    };
    // Accelerators of 9 and 3 keep the height at 12 but raise the hook's top to 9 - 2 = 7.
    const Case cases[] = {
        {"properties only", true, std::nullopt, 8},
        {"accelerators over properties", true, std::pair(9, 3), 7},
        {"accelerators only", false, std::pair(9, 3), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = sample();
        if (!c.properties)
            f.properties.clear();
        f.accelerators = c.accelerators;
        const auto font = PcfFont::read(build(f));
        ASSERT_TRUE(font) << font.error();
        EXPECT_EQ(font->cellHeight(), 12);
        EXPECT_EQ(art(font->glyph('g')), cell(6, c.top, {"..###.", "..#.#.", "....#.", "..##.."}));
    }
}

TEST(PcfFont, BrokenFontsAreRefusedWithTheirReason)
{
    struct Case {
        const char* what;
        void (*spoil)(Fixture&);
        const char* reason;
    };
    const Case cases[] = {
        {"no ascent anywhere", [](Fixture& f) { f.properties.pop_back(); }, "no ascent"},
        {"a cell of no height", [](Fixture& f) { f.properties.back().value = -10; }, "impossible height"},
        {"ink narrower than nothing", [](Fixture& f) { f.metrics[0].right = -3; }, "impossible metrics"},
        {"ink wider than any font", [](Fixture& f) { f.metrics[0].right = 4000; }, "impossible metrics"},
        {"more rows than stored", [](Fixture& f) { f.metrics[1].descent = 9; }, "past the end"},
        {"a metric without its bitmap",
            [](Fixture& f) {
                f.metrics.push_back({0, 0, 6, 0, 0});
            },
            "as many bitmaps"},
        {"an encoded glyph it lacks", [](Fixture& f) { f.encoding[5] = 3; }, "does not have"},
        {"codes counted backwards",
            [](Fixture& f) {
                f.firstByte1 = 2;
                f.lastByte1 = 1;
            },
            "impossible codes"},
        {"codes past a byte", [](Fixture& f) { f.lastByte2 = 0x100; }, "impossible codes"},
        {"fewer glyphs encoded than its codes", [](Fixture& f) { f.encoding.pop_back(); }, "encodings are cut short"},
        {"bitmaps ending inside a scan unit",
            [](Fixture& f) {
                // One byte stored as given with a unit of 4 leaves the data ending three bytes
                // into a unit.
                f.layout = {.leftmostHigh = true, .unit = 4}; // bytes swapped in fours
                f.metrics = {{0, 8, 8, 1, 0}, {0, 0, 6, 0, 0}, {0, 0, 6, 0, 0}};
                f.bitmaps = {"\x80", "", ""};
                f.storedAsGiven = true;
            },
            "inside a scan unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = sample();
        c.spoil(f);
        const auto font = PcfFont::read(build(f));
        ASSERT_FALSE(font);
        EXPECT_NE(font.error().find(c.reason), std::string::npos) << font.error();
    }
    // The table of contents: its count, then the first table's offset.
    for (const auto& [at, reason] : {std::pair(4, "table of contents is cut short"), std::pair(20, "past the end")}) {
        std::string file = build(sample());
        file.replace(std::size_t(at), 4, "\xFF\xFF\xFF\x7F");
        const auto font = PcfFont::read(file);
        ASSERT_FALSE(font);
        EXPECT_NE(font.error().find(reason), std::string::npos) << font.error();
    }
    // A textual font is refused with the same reason whether or not it is gzipped.
    EXPECT_EQ(PcfFont::read("STARTFONT 2.1\n").error(), "not a PCF font");
    EXPECT_EQ(PcfFont::read(orvane::test::gzipped("STARTFONT 2.1\n")).error(), "not a PCF font");
}

// Under the sanitized build of the core's tests a read outside the bytes
// stops the run; here the reads must at least end and refuse or answer.
TEST(PcfFont, CutShortOrSpoiledBytesAreNeverReadOutside)
{
    const std::string file = build(sample({.bigEndian = true, .pad = 2, .unit = 2, .compressed = true}));
    // Every proper prefix of the file, including the empty one, must be refused.
    for (std::size_t n = 0; n < file.size(); ++n)
        EXPECT_FALSE(PcfFont::read(file.substr(0, n))) << "cut to " << n << " bytes";
    const std::string packed = orvane::test::gzipped(file);
    for (std::size_t n = 0; n < packed.size(); ++n)
        EXPECT_FALSE(PcfFont::read(packed.substr(0, n))) << "gzip cut to " << n << " bytes";

    std::size_t answered = 0;
    // Each byte is flipped in its low bit, its high bit and all its bits; every font still
    // accepted is asked for all 65536 codes.
    for (std::size_t i = 0; i < file.size(); ++i)
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string spoiled = file;
            spoiled[i] = char(spoiled[i] ^ flip);
            const auto font = PcfFont::read(spoiled);
            if (!font)
                continue;
            for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
                if (const auto glyph = font->glyph(code)) {
                    ++answered;
                    // Each glyph answered must carry exactly width × height dots.
                    ASSERT_EQ(glyph->dots.size(), std::size_t(glyph->width) * std::size_t(glyph->height));
                }
            }
        }
    EXPECT_GT(answered, 0u); // many spoiled bytes are unread padding or dots
}

// The installed copy of one of xfonts-shinonome's fonts, by the name before
// its suffix; empty when it is not there.
std::string installedFont(const std::string& name)
{
    std::error_code error;
    // The error code lets a missing folder yield no entries instead of throwing, and the first
    // name beginning with the font's name and ".pcf" is taken.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/X11/misc", error)) {
        if (entry.path().filename().string().rfind(name + ".pcf", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return {};
}

const orvane::Expected<HandsetGlyphs, std::string>& installedGlyphs()
{
    // The three fonts are read and assembled once and shared by every test that needs them; a
    // missing or unreadable font becomes the error shown.
    static const auto glyphs = []() -> orvane::Expected<HandsetGlyphs, std::string> {
        std::vector<PcfFont> fonts;
        for (const char* name : {"shnm6x12a", "shnm6x12r", "shnmk12"}) {
            const std::string bytes = installedFont(name);
            if (bytes.empty())
                return orvane::Unexpected(std::string(name)
                    + ".pcf.gz is not in /usr/share/fonts/X11/misc: apt-get install xfonts-shinonome"
                      " (debian-packages.txt lists it)");
            auto font = PcfFont::read(bytes);
            if (!font)
                return orvane::Unexpected(std::string(name) + ": " + font.error());
            fonts.push_back(std::move(*font));
        }
        // In order the fonts are the ASCII, katakana and kanji fonts, the roles named in the
        // assembly errors tested below.
        return HandsetGlyphs::assemble(fonts[0], fonts[1], fonts[2]);
    }();
    return glyphs;
}

TEST(HandsetGlyphs, InstalledFontsByShiftJisCode)
{
    const auto& glyphs = installedGlyphs();
    ASSERT_TRUE(glyphs) << glyphs.error();
    struct Case {
        unsigned code;
        int width;
        bool inked;
    };
    // One-byte codes are 6 dots wide and two-byte codes 12, whether they have ink or not.
    const Case cases[] = {
        {'A', 6, true}, {0xB1, 6, true}, // ｱ
        {0xDF, 6, true}, // ﾟ
        {0x82A0, 12, true}, // あ
        {0x889F, 12, true}, // 亜
        {0x8340, 12, true}, // ァ
        {' ', 6, false}, {0x80, 6, false}, {0xA0, 6, false}, {0x82, 6, false}, // a lead byte alone
        {0x8140, 12, false}, // the full-width space
        {0x8120, 12, false}, // no trail byte
        {0xF89F, 12, false}, // an emoji: pictures, not this font
    };
    for (const auto& c : cases) {
        const DotGlyph glyph = glyphs->glyph(c.code);
        SCOPED_TRACE(testing::Message() << std::hex << c.code << "\n" << art(glyph));
        EXPECT_EQ(glyph.width, c.width);
        EXPECT_EQ(glyph.height, 12);
        EXPECT_EQ(glyph.blank(), !c.inked);
    }
    // Whole glyphs, so that a mirrored, shifted or swapped reading shows.
    EXPECT_EQ(art(glyphs->glyph('L')),
        cell(6, 1, {"#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "#####."}));
    EXPECT_EQ(art(glyphs->glyph(0x88EA)), cell(12, 5, {".##########."})); // 一
    EXPECT_NE(art(glyphs->glyph(0x82A0)), art(glyphs->glyph(0x82A2))) << "あ and い";
    EXPECT_NE(art(glyphs->glyph('A')), art(glyphs->glyph(0xC1))) << "A and ﾁ";
}

TEST(HandsetGlyphs, EveryInstalledGlyphFitsItsCell)
{
    const auto& glyphs = installedGlyphs();
    ASSERT_TRUE(glyphs) << glyphs.error();
    std::size_t kanji = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const DotGlyph glyph = glyphs->glyph(code);
        // Every code gets a cell, including codes with no glyph: 6 wide up to 0xFF and 12 wide
        // above.
        const int width = code <= 0xFF ? 6 : 12;
        ASSERT_TRUE(glyph.width == width && glyph.height == 12) << std::hex << code << "\n" << art(glyph);
        kanji += code > 0xFF && !glyph.blank();
    }
    EXPECT_GT(kanji, 6000u); // nearly all of JIS X 0208's 6879
}

TEST(HandsetGlyphs, ShiftJisToJisX0208)
{
    // A lead byte covers two rows: trail bytes 0x40 to 0x9E give the odd row and 0x9F to 0xFC the
    // even one, so 0x82A0 falls in row 0x24 at 0xA0 - 0x9F + 0x21 = 0x22.
    const std::pair<unsigned, std::optional<unsigned>> cases[] = {
        {0x8140, 0x2121}, // the full-width space: the first code
        {0x817E, 0x215F}, // ×: below the trail bytes' hole
        {0x8180, 0x2160}, // ÷: above it
        {0x819E, 0x217E}, // the last of the odd row
        {0x819F, 0x2221}, // the first of the even row
        {0x82A0, 0x2422}, // あ
        {0x889F, 0x3021}, // 亜
        {0x9FFC, 0x5E7E}, // the last lead byte below the gap
        {0xE040, 0x5F21}, // the first above it
        {0xEAA4, 0x7426}, // the last kanji
        {0xEFFC, 0x7E7E}, // the last of the 94 rows
        {0xF040, std::nullopt}, // user-defined
        {0xF89F, std::nullopt}, // an emoji
        {0x817F, std::nullopt}, // not a trail byte
        {0x41, std::nullopt}, // one byte
        {0xA0A0, std::nullopt}, // not a lead byte
    };
    for (const auto& [sjis, jis] : cases)
        EXPECT_EQ(orvane::jisX0208Code(sjis), jis) << std::hex << sjis;
}

TEST(HandsetGlyphs, FontsOfAnotherCharacterSetAreRefused)
{
    // Each font is the sample with only its character set registry replaced.
    const auto font = [](const char* registry) {
        Fixture f = sample();
        f.properties.front().value = registry;
        return *PcfFont::read(build(f));
    };
    // The registries are matched without regard to case, as "jisx0208.1990" is accepted.
    EXPECT_TRUE(HandsetGlyphs::assemble(font("ISO8859"), font("JISX0201.1976"), font("jisx0208.1990")));
    const auto swapped = HandsetGlyphs::assemble(font("ISO8859"), font("JISX0208.1990"), font("JISX0201.1976"));
    ASSERT_FALSE(swapped);
    EXPECT_EQ(swapped.error(), "the katakana font is not of JISX0201 but of JISX0208.1990");
    Fixture bare = sample();
    // Erasing the first property removes CHARSET_REGISTRY, which the error reports as no character
    // set.
    bare.properties.erase(bare.properties.begin());
    const auto unnamed = HandsetGlyphs::assemble(*PcfFont::read(build(bare)), font("JISX0201"), font("JISX0208"));
    ASSERT_FALSE(unnamed);
    EXPECT_EQ(unnamed.error(), "the ASCII font is not of ISO8859 but of no character set");
}

} // namespace
