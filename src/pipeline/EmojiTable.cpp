/*
 * Reads a semicolon-separated table that maps Unicode code points to DoCoMo emoji codes, and keeps
 * the valid rows by DoCoMo code. system() loads the table once from kSystemEmojiSources.
 * emojiFor() adds the emoji presentation selector to what unicodeFor() gives.
 * emojiCodeOfPictureName() reads a code from the name of a gif/ picture.
 */
#include "pipeline/EmojiTable.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QtDebug>

namespace orvane {

namespace {

constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kCombiningKeycap = 0x20E3;

// "0023 20E3" -> the two characters; empty when any part is not a code point.
QString codePointsOf(QByteArrayView field)
{
    QString text;
    // simplified() collapses runs of spaces, so "0023  20E3" still splits into two parts; an empty
    // field gives one empty part and so an empty result.
    const QList<QByteArray> parts = field.toByteArray().simplified().split(' ');
    for (const QByteArray& part : parts) {
        bool ok = false;
        const uint cp = part.toUInt(&ok, 16);
        // Zero, values past U+10FFFF and surrogate halves are not characters, so the whole field
        // is refused rather than partly kept.
        if (!ok || part.isEmpty() || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return {};
        const char32_t c = cp;
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

} // namespace

EmojiTable EmojiTable::parse(QByteArrayView text)
{
    EmojiTable table;
    for (QByteArrayView line : QByteArray(text.data(), text.size()).split('\n')) {
        // Everything after '#' is a comment, so a line holding only a comment becomes empty and is
        // passed over without being counted as skipped.
        if (const qsizetype hash = line.indexOf('#'); hash >= 0)
            line = line.first(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.toByteArray().split(';');
        if (fields.size() < 2) {
            ++table.m_skipped;
            continue;
        }
        // Field 0 holds the Unicode code points and field 1 the DoCoMo code in hex; a row with no
        // DoCoMo code is left out without being counted.
        const QByteArray docomo = fields[1].trimmed();
        if (docomo.isEmpty())
            continue; // a symbol DoCoMo did not have
        bool ok = false;
        const int code = int(docomo.toUInt(&ok, 16));
        const QString unicode = codePointsOf(fields[0]);
        if (!ok || code <= 0 || code > 0xFFFF || unicode.isEmpty()) {
            ++table.m_skipped;
            continue;
        }
        table.m_byDocomo.insert(code, unicode);
    }
    return table;
}

Expected<EmojiTable, QString> EmojiTable::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parse(file.readAll());
}

const EmojiTable& EmojiTable::system()
{
    // The table is loaded on first use only. If the file cannot be opened the table stays empty,
    // so render() draws the placeholder for every code.
    static const EmojiTable table = [] {
        auto loaded = load(QString::fromLatin1(kSystemEmojiSources));
        if (loaded)
            return std::move(loaded).value();
        qWarning("emoji without pictures show as placeholders: %s", qPrintable(loaded.error()));
        return EmojiTable {};
    }();
    return table;
}

QString EmojiTable::emojiFor(int docomoCode) const
{
    QString text = unicodeFor(docomoCode);
    if (text.isEmpty() || text.contains(QChar(ushort(kEmojiPresentation))))
        return text;
    // Many of these characters draw as plain text symbols unless emoji
    // presentation is asked for; on a keycap it goes before the keycap mark.
    const QString selector = QString::fromUcs4(&kEmojiPresentation, 1);
    // For "0023 20E3" the selector goes between the two, giving U+0023 U+FE0F U+20E3; a keycap at
    // index 0 gets the selector appended instead.
    const qsizetype keycap = text.indexOf(QChar(ushort(kCombiningKeycap)));
    if (keycap > 0)
        text.insert(keycap, selector);
    else
        text += selector;
    return text;
}

std::optional<int> emojiCodeOfPictureName(const QString& fileName)
{
    // The name must be exactly five digits and then ".gif": "63647.gif" gives 63647 if
    // isEmojiPictureCode accepts that code.
    static const QRegularExpression name(QStringLiteral("^([0-9]{5})\\.gif$"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const int code = match.captured(1).toInt();
    if (!isEmojiPictureCode(code))
        return std::nullopt;
    return code;
}

} // namespace orvane
