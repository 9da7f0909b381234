#pragma once
// Which Unicode emoji stands for each DoCoMo emoji, read from the Unicode
// data file that maps carrier Shift-JIS codes to code points. The work file
// names each emoji picture by that Shift-JIS code in decimal.

#include "core/EmojiCodes.h"
#include "core/Expected.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orvane {

// Where Debian's unicode-data package puts the file.
inline constexpr const char* kSystemEmojiSources = "/usr/share/unicode/EmojiSources.txt";

class EmojiTable {
public:
    // Reads the file's text: lines of "code points;DoCoMo;KDDI;SoftBank"
    // with "#" comments. Lines that cannot be read are skipped and counted.
    static EmojiTable parse(QByteArrayView text);
    // Reads a file; fails with the reason when it cannot be read.
    static Expected<EmojiTable, QString> load(const QString& path);
    // The installed file, read once; empty (with one warning) when missing.
    static const EmojiTable& system();

    // The Unicode text for a DoCoMo Shift-JIS code, exactly as mapped (no
    // presentation selector); empty when the code has no mapping.
    QString unicodeFor(int docomoCode) const { return m_byDocomo.value(docomoCode); }
    // The same with the emoji presentation asked for, ready to draw.
    QString emojiFor(int docomoCode) const;

    int size() const { return int(m_byDocomo.size()); }
    int skippedLines() const { return m_skipped; }

private:
    QHash<int, QString> m_byDocomo;
    int m_skipped = 0;
};

// The emoji code a picture's file name stands for ("63647.gif" -> 63647);
// nullopt for any other name or a code outside the emoji range.
std::optional<int> emojiCodeOfPictureName(const QString& fileName);

} // namespace orvane
