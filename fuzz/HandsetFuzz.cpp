// The dot screen's pure parts on any bytes: the layout of a page, with
// pictures of sizes taken from the bytes too, keeps every item inside the
// screen's width, lines in order and links and pictures pointing at what
// exists; the 12-dot font reader reads or refuses a font without reading
// outside it, and its glyphs are the size they say.

#define FUZZ_TARGET_NAME "handset"
#include "FuzzCheck.h"

#include "core/HandsetLayout.h"
#include "core/PcfFont.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const int width : {96, 120}) {
        const auto pictures = [&](std::string_view src) -> std::optional<orvane::PictureFacts> {
            if (src.empty())
                return std::nullopt;
            return orvane::PictureFacts {int(std::uint8_t(src[0])), int(std::uint8_t(src.back())), src.size() * 97};
        };
        const orvane::PageLayout layout = orvane::layoutPage(bytes, width, pictures);
        int top = 0;
        for (const orvane::LayoutLine& line : layout.lines) {
            CHECK(line.top >= top && line.height >= 12);
            top = line.top + line.height;
            for (const orvane::LayoutItem& item : line.items) {
                CHECK(item.x >= 0 && item.width >= 0 && item.x + item.width <= width);
                CHECK(item.link < int(layout.links.size()));
                CHECK(item.kind != orvane::LayoutItem::Kind::Picture
                    || (item.picture >= 0 && item.picture < int(layout.pictures.size())));
            }
        }
        for (const orvane::LayoutLink& link : layout.links)
            CHECK(link.firstLine >= 0 && link.firstLine <= link.lastLine && link.lastLine < int(layout.lines.size()));
    }
    if (const auto font = orvane::PcfFont::read(bytes)) {
        for (std::uint32_t code : {0x20u, 0x41u, 0x2422u, 0xFFFFu}) {
            if (const auto glyph = font->glyph(code))
                CHECK(
                    glyph->width >= 0 && std::size_t(glyph->width) * std::size_t(glyph->height) == glyph->dots.size());
        }
    }
    return 0;
}
