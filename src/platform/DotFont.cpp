/*
 * Reads three PCF bitmap fonts from a folder, joins them into one glyph table, and renders a
 * single Shift-JIS code as a monochrome image. load stops at the first font that is missing or
 * unreadable and returns that reason. system() loads the installed folder once. If that fails, it
 * keeps an object without glyphs whose error() holds the reason, so glyph() then returns null
 * images.
 */
#include "platform/DotFont.h"

#include <QDir>
#include <QFile>

#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// The packed kanji font is under 200 KB; anything far larger is not it.
constexpr qint64 kMaxFileBytes = qint64(16) << 20;

Expected<PcfFont, QString> readFont(const QDir& folder, const QString& name)
{
    // The pattern matches any suffix after ".pcf". With several matches, the first in name order
    // is read, so "shnmk12.pcf" comes before "shnmk12.pcf.gz".
    const QStringList found = folder.entryList({name + QStringLiteral(".pcf*")}, QDir::Files, QDir::Name);
    if (found.isEmpty())
        return Unexpected(QStringLiteral("the 12-dot font is missing: apt-get install xfonts-shinonome (no %1 in %2)")
                              .arg(name + QStringLiteral(".pcf.gz"), folder.path()));
    QFile file(folder.filePath(found.first()));
    if (!file.open(QIODevice::ReadOnly))
        return Unexpected(
            QStringLiteral("the 12-dot font %1 cannot be read: %2").arg(file.fileName(), file.errorString()));
    // Reads at most 16 MiB; a larger file is passed on cut at that size.
    const QByteArray bytes = file.read(kMaxFileBytes);
    auto font = PcfFont::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!font)
        return Unexpected(QStringLiteral("the 12-dot font %1 cannot be read: %2")
                              .arg(file.fileName(), QString::fromStdString(font.error())));
    return std::move(font).value();
}

} // namespace

Expected<DotFont, QString> DotFont::load(const QString& folder)
{
    const QDir dir(folder);
    std::vector<PcfFont> fonts;
    // Medium upright gothic: ASCII, JIS X 0201 katakana, JIS X 0208.
    for (const char* name : {"shnm6x12a", "shnm6x12r", "shnmk12"}) {
        auto font = readFont(dir, QString::fromLatin1(name));
        if (!font)
            return Unexpected(font.error());
        fonts.push_back(std::move(font).value());
    }
    // The fonts go to assemble by position, in the order of the name list above: ASCII, katakana,
    // then JIS X 0208.
    auto glyphs = HandsetGlyphs::assemble(std::move(fonts[0]), std::move(fonts[1]), std::move(fonts[2]));
    if (!glyphs)
        return Unexpected(QString::fromStdString(glyphs.error()));
    DotFont font;
    font.m_glyphs.emplace(std::move(glyphs).value());
    return font;
}

const DotFont& DotFont::system()
{
    // As a function-local static, the fonts are loaded on the first call, safely even if threads
    // race, and the warning is printed at most once.
    static const DotFont font = [] {
        auto loaded = load(QString::fromLatin1(kSystemDotFontFolder));
        if (loaded)
            return std::move(loaded).value();
        qWarning("the handset's screen shows no characters: %s", qPrintable(loaded.error()));
        DotFont without;
        without.m_error = loaded.error();
        return without;
    }();
    return font;
}

QImage DotFont::glyph(unsigned sjisCode) const
{
    if (!m_glyphs)
        return {};
    const DotGlyph dots = m_glyphs->glyph(sjisCode);
    // The image is filled with index 0 (white), and only the set dots become index 1 (black).
    QImage image(dots.width, dots.height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < dots.height; ++y) {
        for (int x = 0; x < dots.width; ++x) {
            if (dots.dot(x, y))
                image.setPixel(x, y, 1);
        }
    }
    return image;
}

} // namespace orvane
