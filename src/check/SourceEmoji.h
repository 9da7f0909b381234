#pragma once
// The handset's emoji in a page's source text, drawn as the screen draws
// them (the picture in gif/ beside the work file, else the emoji drawn)
// instead of the empty boxes the font has for their codes.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

class SourceEmoji : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit SourceEmoji(QObject* parent = nullptr);

    // Draws the emoji of this document from now on: each emoji character of
    // its text stands in for its picture, as wide and high as a line.
    void showIn(QTextDocument* document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

private:
    QImage pictureFor(int code);

    QHash<int, QImage> m_pictures; // by Shift-JIS code
};
