/*
 * Turns the emoji characters of a document's text into text objects that carry their Shift-JIS
 * code, then draws each one as a square picture one line high. showIn must run after the text is
 * set: it registers this object as the handler and swaps the characters. The layout then calls
 * intrinsicSize and drawObject for each object. Pictures are looked up per code and kept in
 * m_pictures.
 */
#include "check/SourceEmoji.h"

#include "core/EmojiCodes.h"
#include "pipeline/EmojiPictures.h"
#include "pipeline/EmojiTable.h"
#include "pipeline/WorkFile.h"
#include "platform/ShiftJisCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Ids above Qt's User bases, so they cannot clash with Qt's own object types or format properties.
constexpr int kEmojiObject = QTextFormat::UserObject + 1;
constexpr int kCodeProperty = QTextFormat::UserProperty + 1;

// The Shift-JIS code of an emoji character of the page's text, or 0.
int emojiCode(QChar c)
{
    // The code page puts the emoji area in Unicode's private use area.
    if (c.unicode() < 0xE000 || c.unicode() > 0xF8FF)
        return 0;
    const std::string bytes = orvane::toShiftJis(QString(c));
    if (bytes.size() != 2)
        return 0;
    // The two bytes read as one big-endian number: bytes 0xAB, 0xCD give 0xABCD.
    const int code = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    return orvane::isEmojiAreaCode(code) ? code : 0;
}

} // namespace

SourceEmoji::SourceEmoji(QObject* parent)
    : QObject(parent)
{
}

void SourceEmoji::showIn(QTextDocument* document)
{
    // Registered before any object is inserted, so the layout can size and draw them from the
    // first one.
    document->documentLayout()->registerHandler(kEmojiObject, this);
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            const int code = emojiCode(text.at(i));
            if (!code)
                continue;
            // Selects exactly the one character at i. Replacing it with a single object leaves
            // every later index of the block's `text` snapshot still lined up.
            cursor.setPosition(block.position() + i);
            cursor.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
            QTextCharFormat emoji;
            emoji.setObjectType(kEmojiObject);
            emoji.setProperty(kCodeProperty, code);
            // One character for one: the text keeps its columns and lines.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), emoji);
        }
    }
}

QSizeF SourceEmoji::intrinsicSize(QTextDocument* document, int, const QTextFormat&)
{
    // The default font's line height, used for both sides, so each picture is a square as tall as
    // a line.
    const qreal side = QFontMetricsF(document->defaultFont()).height();
    return {side, side};
}

void SourceEmoji::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    // The code that showIn stored on this object's format.
    const QImage picture = pictureFor(format.property(kCodeProperty).toInt());
    // Saved and restored so the smooth-scaling hint does not carry over to the painting of the
    // rest of the text.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, picture);
    painter->restore();
}

QImage SourceEmoji::pictureFor(int code)
{
    if (const auto kept = m_pictures.constFind(code); kept != m_pictures.constEnd())
        return *kept;
    // As the screen shows it: the user's own picture beside the work file first.
    const QDir gif(QFileInfo(orvane::workFilePath()).dir().filePath(QStringLiteral("gif")));
    QImage picture(gif.filePath(QStringLiteral("%1.gif").arg(code)));
    // Used when the gif is missing or cannot be read.
    if (picture.isNull())
        picture = EmojiPictures::render(code, orvane::EmojiTable::system());
    // Kept whichever way it was found, so the disk is read at most once per code.
    m_pictures.insert(code, picture);
    return picture;
}
