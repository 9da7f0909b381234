/*
 * Reads a PCF font file, gzipped or not, into a PcfFont. PcfReader::read unpacks the file, checks
 * its signature and reads the table of contents into entries. It then runs five steps in a fixed
 * order (properties, metrics, bitmaps, encodings, cell), each filling the font's private fields.
 * Each table is read through a Cursor that turns reads past its end into zeros plus a sticky
 * failure, so a table is checked once after its fields. Once read, glyph() finds a code's index in
 * the encoding grid and paints its ink bitmap into a dot grid the size of the cell.
 */
#include "core/PcfFont.h"

#include "core/GzipMembers.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// Kinds of table in the table of contents.
constexpr std::uint32_t kPropertiesTable = 1u << 0;
constexpr std::uint32_t kAcceleratorsTable = 1u << 1;
constexpr std::uint32_t kMetricsTable = 1u << 2;
constexpr std::uint32_t kBitmapsTable = 1u << 3;
constexpr std::uint32_t kEncodingsTable = 1u << 5;
constexpr std::uint32_t kBdfAcceleratorsTable = 1u << 8;

// A table's format word: its variant above the low byte, the order of its
// numbers and dots in the low byte.
constexpr std::uint32_t kVariantMask = 0xFFFFFF00u;
constexpr std::uint32_t kPlainVariant = 0;
constexpr std::uint32_t kCompressedMetrics = 0x100; // for accelerators: ink bounds follow
// In every table, bit 2 sets the byte order of its numbers; in the bitmaps it also sets the byte
// order inside each scan unit, while bits 0-1 give the row pad and bits 4-5 give the scan unit
// (see readBitmaps).
constexpr std::uint32_t kBigEndian = 1u << 2;
constexpr std::uint32_t kLeftmostHigh = 1u << 3;

// Packed fonts unpack to a few megabytes at most, the largest CJK ones included.
constexpr std::size_t kUnpackedLimit = std::size_t(64) << 20;

using Failure = Unexpected<std::string>;

// Wraps a reason so that any step can return it directly as the error of its Expected.
Failure fail(const char* reason)
{
    return Failure(std::string(reason));
}

// Numbers in a table's byte order. A read past the end reads zero and marks
// the cursor failed, so a table is checked once after its fields are read.
class Cursor {
public:
    Cursor(std::string_view bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }

    bool ok() const { return !m_failed; }
    // Reports zero once failed, so every later take fails too, and any count checked against
    // left() after a failure is rejected.
    std::size_t left() const { return m_failed ? 0 : m_bytes.size() - m_pos; }

    std::uint32_t u32() { return number(4); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    // Reinterprets the unsigned two bytes, so 0xFFFE reads as -2; i32 does the same for four
    // bytes.
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }

    std::string_view take(std::size_t n)
    {
        // An overlong request returns an empty view and leaves the position where it was.
        if (n > left()) {
            m_failed = true;
            return {};
        }
        const std::string_view taken = m_bytes.substr(m_pos, n);
        m_pos += n;
        return taken;
    }
    void skip(std::size_t n) { (void)take(n); }

private:
    std::uint32_t number(std::size_t size)
    {
        // Bytes are gathered most significant first: in order when big-endian, from the last back
        // when little-endian, so 01 02 little-endian gives 0x0201. A failed take yields no bytes
        // and so the value 0.
        const std::string_view bytes = take(size);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[m_bigEndian ? i : bytes.size() - 1 - i]);
        return value;
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_bigEndian = false;
    bool m_failed = false;
};

// A table's format word together with a cursor over the bytes after it, in the byte order that
// word gives.
struct Table {
    std::uint32_t format = 0;
    Cursor body; // after the format word
};

// The text that starts at `offset` of a table's strings, up to its NUL.
std::optional<std::string> stringAt(std::string_view strings, std::uint32_t offset)
{
    // An offset at or past the end also gives npos, so any out-of-range offset and any string
    // without its NUL come back as nullopt.
    const std::size_t end = strings.find('\0', offset);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(strings.substr(offset, end - offset));
}

bool withinDots(int n)
{
    // Used to bound every width, height and advance, so that glyph grids and bitmap sizes stay
    // small.
    return n >= 0 && n <= PcfFont::kMaxDots;
}

std::size_t rowBytes(int width, int pad)
{
    // Bytes needed for `width` dots, rounded up to a multiple of `pad`: width 13 with pad 4 gives
    // 2 bytes, then 4; width 0 gives 0.
    const std::size_t bytes = (std::size_t(width) + 7) / 8;
    return (bytes + pad - 1) / pad * pad;
}

} // namespace

// Reads the tables into a new font, handed out only once whole.
class PcfReader {
public:
    static Expected<PcfFont, std::string> read(std::string_view bytes)
    {
        std::string unpacked;
        // The unpacked bytes live in `unpacked` for the whole call, while the reader holds views
        // into them; the font copies the strings and bitmaps it keeps, so it holds no view into
        // them.
        if (startsGzip(bytes)) {
            auto member = inflateMember(bytes, kUnpackedLimit);
            if (!member)
                return fail(member.error() == GzipFailure::TooLarge ? "the font unpacks to too many bytes"
                                                                    : "the font's gzip packing is broken");
            unpacked = std::move(member->bytes);
            bytes = unpacked;
        }
        // The file's four-byte signature.
        if (bytes.substr(0, 4) != std::string_view("\1fcp", 4))
            return fail("not a PCF font");
        PcfReader reader(bytes);
        if (auto contents = reader.readContents(); !contents)
            return Failure(contents.error());
        PcfFont font;
        // The order matters: bitmaps compare their count with the metrics, encodings check glyph
        // indices against the metrics, and readCell may fall back on the properties.
        for (auto step : {&PcfReader::readProperties, &PcfReader::readMetrics, &PcfReader::readBitmaps,
                 &PcfReader::readEncodings, &PcfReader::readCell}) {
            if (auto done = (reader.*step)(font); !done)
                return Failure(done.error());
        }
        return font;
    }

private:
    // A table's type and a view of its bytes within the file.
    struct Entry {
        std::uint32_t type = 0;
        std::string_view bytes;
    };

    explicit PcfReader(std::string_view file)
        : m_file(file)
    {
    }

    Expected<void, std::string> readContents()
    {
        // The table of contents follows the signature and is always little-endian: a count, then
        // 16 bytes per entry (type, format, size, offset). Checking the count against the bytes
        // left before the loop keeps a huge count from running on.
        Cursor header(m_file.substr(4), false);
        const std::uint32_t count = header.u32();
        if (count > header.left() / 16)
            return fail("the font's table of contents is cut short");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t type = header.u32();
            header.skip(4); // the format, which the table repeats
            const std::uint32_t size = header.u32();
            const std::uint32_t offset = header.u32();
            // The writers round some tables' sizes up past the end of the
            // file, so a table is only cut to the bytes there are; reading a
            // field beyond them fails as any other.
            if (offset > m_file.size())
                return fail("a table of the font lies past the end of its bytes");
            // substr cuts the size to the bytes that remain, and an offset equal to the file size
            // gives an empty table.
            m_entries.push_back({type, m_file.substr(offset, size)});
        }
        return {};
    }

    // The first entry of that type. Its format word is read little-endian, and the body uses the
    // byte order the word names; the min keeps substr from throwing on a table shorter than four
    // bytes, leaving the body empty so its reads fail.
    std::optional<Table> table(std::uint32_t type) const
    {
        const auto entry
            = std::find_if(m_entries.begin(), m_entries.end(), [type](const Entry& e) { return e.type == type; });
        if (entry == m_entries.end())
            return std::nullopt;
        Cursor word(entry->bytes, false);
        const std::uint32_t format = word.u32();
        return Table {format,
            Cursor(entry->bytes.substr(std::min<std::size_t>(4, entry->bytes.size())), (format & kBigEndian) != 0)};
    }

    Expected<void, std::string> readProperties(PcfFont& font)
    {
        auto properties = table(kPropertiesTable);
        // The properties are optional: without the table the font simply has none.
        if (!properties)
            return {};
        Cursor& c = properties->body;
        if ((properties->format & kVariantMask) != kPlainVariant)
            return fail("the font's properties are of an unknown layout");
        const std::uint32_t count = c.u32();
        // Each property takes 9 bytes (name offset, string flag, value), so the count is bounded
        // before `raw` is allocated.
        if (count > c.left() / 9)
            return fail("the font's properties are cut short");
        struct Raw {
            std::uint32_t name;
            bool isString;
            std::uint32_t value;
        };
        std::vector<Raw> raw(count);
        for (Raw& p : raw) {
            p.name = c.u32();
            p.isString = c.u8() != 0;
            p.value = c.u32();
        }
        // 9 * count leaves count mod 4 bytes past a 4-byte boundary: 5 properties take 45 bytes,
        // so 3 are skipped to reach 48.
        c.skip((count & 3) ? 4 - (count & 3) : 0);
        // The size of the string area, then the strings; if the size read failed, this take fails
        // too.
        const std::string_view strings = c.take(c.u32());
        if (!c.ok())
            return fail("the font's properties are cut short");
        for (const Raw& p : raw) {
            auto name = stringAt(strings, p.name);
            // An integer property has no text. The raw value is kept as `number` for both kinds,
            // but integerProperty only returns it for integer ones.
            auto text = p.isString ? stringAt(strings, p.value) : std::string();
            if (!name || !text)
                return fail("a property of the font names a string outside its strings");
            font.m_properties.push_back(
                {std::move(*name), p.isString, std::move(*text), static_cast<std::int32_t>(p.value)});
        }
        return {};
    }

    Expected<void, std::string> readMetrics(PcfFont& font)
    {
        auto metrics = table(kMetricsTable);
        if (!metrics)
            return fail("the font has no metrics");
        Cursor& c = metrics->body;
        const std::uint32_t variant = metrics->format & kVariantMask;
        // Compressed metrics: a 16-bit count, then 5 bytes per glyph, each biased by 0x80, so 0x80
        // reads 0 and 0x7F reads -1.
        if (variant == kCompressedMetrics) {
            const std::uint16_t count = c.u16();
            if (count > c.left() / 5)
                return fail("the font's metrics are cut short");
            font.m_metrics.resize(count);
            for (auto& m : font.m_metrics) {
                const auto next = [&c] { return int(c.u8()) - 0x80; };
                m.left = next();
                m.right = next();
                m.advance = next();
                m.ascent = next();
                m.descent = next();
            }
        } else if (variant == kPlainVariant) {
            // Plain metrics: a 32-bit count, then six 16-bit fields (12 bytes) per glyph, the last
            // being skipped.
            const std::uint32_t count = c.u32();
            if (count > c.left() / 12)
                return fail("the font's metrics are cut short");
            font.m_metrics.resize(count);
            for (auto& m : font.m_metrics) {
                m.left = c.i16();
                m.right = c.i16();
                m.advance = c.i16();
                m.ascent = c.i16();
                m.descent = c.i16();
                c.skip(2); // attributes
            }
        } else {
            return fail("the font's metrics are of an unknown layout");
        }
        if (!c.ok())
            return fail("the font's metrics are cut short");
        for (const auto& m : font.m_metrics) {
            // Ink width, ink height and advance must each lie in 0..kMaxDots, which rejects
            // negative widths and bounds the sizes computed in readBitmaps and glyph().
            if (!withinDots(m.right - m.left) || !withinDots(m.ascent + m.descent) || !withinDots(m.advance))
                return fail("a glyph of the font has impossible metrics");
        }
        return {};
    }

    Expected<void, std::string> readBitmaps(PcfFont& font)
    {
        auto bitmaps = table(kBitmapsTable);
        if (!bitmaps)
            return fail("the font has no bitmaps");
        if ((bitmaps->format & kVariantMask) != kPlainVariant)
            return fail("the font's bitmaps are of an unknown layout");
        Cursor& c = bitmaps->body;
        const std::uint32_t count = c.u32();
        // One bitmap offset per glyph.
        if (count != font.m_metrics.size())
            return fail("the font has not as many bitmaps as metrics");
        if (count > c.left() / 4)
            return fail("the font's bitmaps are cut short");
        font.m_offsets.resize(count);
        for (auto& offset : font.m_offsets)
            offset = c.u32();
        // The bitmap area's size for each of the four row pads; the format's low two bits pick the
        // one that matches the stored data.
        std::uint32_t sizes[4];
        for (auto& size : sizes)
            size = c.u32();
        const std::uint32_t format = bitmaps->format;
        font.m_bitmaps = std::string(c.take(sizes[format & 3]));
        if (!c.ok())
            return fail("the font's bitmaps are cut short");

        auto& packing = font.m_packing;
        // Low bits 0, 1, 2 and 3 give pads of 1, 2, 4 and 8 bytes; bits 4-5 give the scan unit the
        // same way.
        packing.rowPad = 1 << (format & 3);
        packing.unit = 1 << ((format >> 4) & 3);
        packing.leftmostHigh = (format & kLeftmostHigh) != 0;
        // Bytes are reversed inside each unit only when the unit holds several bytes and the byte
        // order differs from the bit order, as with the big-endian bit set but leftmostHigh clear.
        packing.swapped = packing.unit > 1 && ((format & kBigEndian) != 0) != packing.leftmostHigh;
        // With whole units, the mirrored index that glyph() computes stays inside the bitmaps.
        if (packing.swapped && font.m_bitmaps.size() % packing.unit != 0)
            return fail("the font's bitmaps end inside a scan unit");
        for (std::size_t i = 0; i < count; ++i) {
            const auto& m = font.m_metrics[i];
            // A glyph spans its ink height times its padded row bytes from its offset: ascent 10,
            // descent 2, width 13 and pad 4 give 12 * 4 = 48 bytes. The test subtracts rather than
            // adds so the sum cannot overflow.
            const std::size_t size = std::size_t(m.ascent + m.descent) * rowBytes(m.right - m.left, packing.rowPad);
            if (font.m_offsets[i] > font.m_bitmaps.size() || size > font.m_bitmaps.size() - font.m_offsets[i])
                return fail("a glyph's bitmap lies past the end of the font's bitmaps");
        }
        return {};
    }

    Expected<void, std::string> readEncodings(PcfFont& font)
    {
        auto encodings = table(kEncodingsTable);
        if (!encodings)
            return fail("the font has no encodings");
        if ((encodings->format & kVariantMask) != kPlainVariant)
            return fail("the font's encodings are of an unknown layout");
        Cursor& c = encodings->body;
        auto& e = font.m_encoding;
        // The file gives the second byte's range before the first's.
        e.firstByte2 = c.i16();
        e.lastByte2 = c.i16();
        e.firstByte1 = c.i16();
        e.lastByte1 = c.i16();
        c.skip(2); // the default glyph: an absent code stays absent here
        // Each range must be non-empty and lie within 0..255.
        const auto byteRange = [](int first, int last) { return first >= 0 && first <= last && last <= 0xFF; };
        if (!byteRange(e.firstByte2, e.lastByte2) || !byteRange(e.firstByte1, e.lastByte1))
            return fail("the font's encodings cover impossible codes");
        // A grid with a row per first byte and a column per second: 0x21..0x7E for both gives 94 *
        // 94 = 8836 entries, 17672 bytes.
        const std::size_t count
            = std::size_t(e.lastByte2 - e.firstByte2 + 1) * std::size_t(e.lastByte1 - e.firstByte1 + 1);
        if (count > c.left() / 2)
            return fail("the font's encodings are cut short");
        e.glyphs.resize(count);
        for (auto& glyph : e.glyphs) {
            glyph = c.u16();
            // 0xFFFF marks no glyph; any other index must name a metric, so that glyph() can index
            // m_metrics without a check.
            if (glyph != 0xFFFF && glyph >= font.m_metrics.size())
                return fail("the font encodes a glyph it does not have");
        }
        if (!c.ok())
            return fail("the font's encodings are cut short");
        return {};
    }

    // The cell's ascent and descent: as the accelerators give them, which is
    // what X draws with, else the properties.
    Expected<void, std::string> readCell(PcfFont& font)
    {
        // The BDF accelerators come first, then the plain ones, then the FONT_ASCENT and
        // FONT_DESCENT properties.
        auto accelerators = table(kBdfAcceleratorsTable);
        if (!accelerators)
            accelerators = table(kAcceleratorsTable);
        bool found = false;
        if (accelerators) {
            const std::uint32_t variant = accelerators->format & kVariantMask;
            // Both variants start with the fields read here.
            if (variant != kPlainVariant && variant != kCompressedMetrics)
                return fail("the font's accelerators are of an unknown layout");
            Cursor& c = accelerators->body;
            c.skip(8); // flags
            font.m_ascent = c.i32();
            font.m_descent = c.i32();
            if (!c.ok())
                return fail("the font's accelerators are cut short");
            found = true;
        } else if (auto ascent = font.integerProperty("FONT_ASCENT"), descent = font.integerProperty("FONT_DESCENT");
                   ascent && descent) {
            font.m_ascent = *ascent;
            font.m_descent = *descent;
            found = true;
        }
        if (!found)
            return fail("the font gives no ascent and descent");
        // Ascent, descent and their sum must lie within kMaxDots and the height must not be zero,
        // so a glyph grid holds at most 256 by 256 dots.
        if (!withinDots(font.m_ascent) || !withinDots(font.m_descent) || !withinDots(font.m_ascent + font.m_descent)
            || font.m_ascent + font.m_descent == 0)
            return fail("the font's cell has an impossible height");
        return {};
    }

    std::string_view m_file;
    std::vector<Entry> m_entries;
};

bool DotGlyph::blank() const
{
    // True when no dot is set, which includes a glyph with no dots at all.
    return std::find(dots.begin(), dots.end(), true) == dots.end();
}

Expected<PcfFont, std::string> PcfFont::read(std::string_view bytes)
{
    return PcfReader::read(bytes);
}

std::optional<std::string> PcfFont::stringProperty(std::string_view name) const
{
    // The first property of that name and kind; a property of the same name but the other kind is
    // passed over.
    for (const auto& p : m_properties) {
        if (p.name == name && p.isString)
            return p.text;
    }
    return std::nullopt;
}

std::optional<std::int32_t> PcfFont::integerProperty(std::string_view name) const
{
    for (const auto& p : m_properties) {
        if (p.name == name && !p.isString)
            return p.number;
    }
    return std::nullopt;
}

std::optional<DotGlyph> PcfFont::glyph(std::uint32_t code) const
{
    // Code 0x3021 gives first byte 0x30 and second byte 0x21; a one-byte font has a first-byte
    // range of 0..0, so only codes below 256 can match.
    const int byte1 = int(code >> 8);
    const int byte2 = int(code & 0xFF);
    const auto& e = m_encoding;
    if (code > 0xFFFF || byte1 < e.firstByte1 || byte1 > e.lastByte1 || byte2 < e.firstByte2 || byte2 > e.lastByte2)
        return std::nullopt;
    // Row-major: with both ranges starting at 0x21 and the second ending at 0x7E, code 0x3021
    // gives index 15 * 94 + 0 = 1410.
    const std::uint16_t index = e.glyphs[std::size_t(byte1 - e.firstByte1) * std::size_t(e.lastByte2 - e.firstByte2 + 1)
        + std::size_t(byte2 - e.firstByte2)];
    if (index == 0xFFFF)
        return std::nullopt;

    const Metrics& m = m_metrics[index];
    // A grid of advance by cell height, all dots clear.
    DotGlyph glyph {m.advance, cellHeight(), std::vector<bool>(std::size_t(m.advance) * std::size_t(cellHeight()))};
    const int inkWidth = m.right - m.left;
    const std::size_t stride = rowBytes(inkWidth, m_packing.rowPad);
    const std::size_t unit = std::size_t(m_packing.unit);
    for (int y = 0; y < m.ascent + m.descent; ++y) {
        // Rows are placed so the baselines meet: with a font ascent of 14 and a glyph ascent of
        // 10, the ink's top row lands on cell row 4.
        const int cellY = m_ascent - m.ascent + y;
        for (int x = 0; x < inkWidth; ++x) {
            std::size_t at = m_offsets[index] + std::size_t(y) * stride + std::size_t(x / 8);
            if (m_packing.swapped)
                at = at - at % unit + (unit - 1 - at % unit);
            const auto byte = static_cast<unsigned char>(m_bitmaps[at]);
            const bool set = m_packing.leftmostHigh ? (byte >> (7 - x % 8)) & 1 : (byte >> (x % 8)) & 1;
            const int cellX = m.left + x;
            // Ink falling outside the cell, as with a negative left bearing or ink beyond the
            // advance, is clipped.
            if (set && cellX >= 0 && cellX < glyph.width && cellY >= 0 && cellY < glyph.height)
                glyph.dots[std::size_t(cellY) * std::size_t(glyph.width) + std::size_t(cellX)] = true;
        }
    }
    return glyph;
}

} // namespace orvane
