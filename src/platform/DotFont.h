#pragma once
// The handset's 12-dot font, for drawing a page dot by dot: the gothic
// bitmap fonts of Debian's xfonts-shinonome (ASCII and half-width katakana
// 6 dots wide, JIS X 0208 12 wide, all 12 high), by Shift-JIS code.

#include "core/Expected.h"
#include "core/HandsetGlyphs.h"

#include <QImage>
#include <QString>

#include <optional>

namespace orvane {

// Where Debian installs them.
inline constexpr const char* kSystemDotFontFolder = "/usr/share/fonts/X11/misc";

class DotFont {
public:
    // The three fonts of a folder, whatever their files' suffix (.pcf.gz,
    // .pcf); fails with the reason, naming the package when one is missing.
    static Expected<DotFont, QString> load(const QString& folder);
    // The installed fonts, read once; without glyphs (and with one warning)
    // when they cannot be read.
    static const DotFont& system();

    // Why there are no glyphs; empty when there are.
    const QString& error() const { return m_error; }

    // The dots of one byte (below 0x100) or of lead byte << 8 | trail byte:
    // 6 or 12 by 12, Format_Mono, index 1 a dot (black), 0 none (white). A
    // code the fonts lack is a blank cell; without fonts, a null image.
    QImage glyph(unsigned sjisCode) const;

private:
    std::optional<HandsetGlyphs> m_glyphs;
    QString m_error;
};

} // namespace orvane
