#include "check/SourceView.h"

#include "check/SourceEmoji.h"
#include "check/SourceLines.h"
#include "platform/JapaneseFont.h"

#include <QFontDatabase>
#include <QTextBlock>

SourceView::SourceView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_lines(new SourceLines(this, [this](int bottom) { return shownLines(bottom); }))
    , m_emoji(new SourceEmoji(this))
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The screen's gothic, whose half-width kana are as wide as its Latin
    // letters: a fixed face borrows kana of another width from elsewhere,
    // and they run into what follows them.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    if (const QString gothic = orvane::japanesefont::gothicFamily(); !gothic.isEmpty()) {
        font.setFamily(gothic);
        // Half an em a whole number of pixels: kana and letters round alike.
        font.setPixelSize(14);
    }
    setFont(font);
    m_lines->setFont(font);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SourceView::fitMargin);
    connect(this, &QPlainTextEdit::updateRequest, m_lines, [this](const QRect& rect, int dy) {
        if (dy)
            m_lines->scroll(0, dy);
        else
            m_lines->update(0, rect.y(), m_lines->width(), rect.height());
    });
    fitMargin();
}

QList<SourceLines::ShownLine> SourceView::shownLines(int bottom) const
{
    QList<SourceLines::ShownLine> lines;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > bottom)
            break;
        lines.append({block.blockNumber() + 1, box.top()});
    }
    return lines;
}

void SourceView::showText(const QString& text, const QMap<int, QColor>& marks)
{
    m_marks = marks;
    setPlainText(text);
    m_emoji->showIn(document());
    // The marked lines are tinted across the text as well.
    QList<QTextEdit::ExtraSelection> tints;
    for (auto mark = marks.begin(); mark != marks.end(); ++mark) {
        const QTextBlock block = document()->findBlockByNumber(mark.key() - 1);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection tint;
        tint.cursor = QTextCursor(block);
        QColor light = mark.value();
        light.setAlpha(60);
        tint.format.setBackground(light);
        tint.format.setProperty(QTextFormat::FullWidthSelection, true);
        tints.append(tint);
    }
    setExtraSelections(tints);
    m_lines->setMarks(marks);
    fitMargin();
}

void SourceView::fitMargin()
{
    setViewportMargins(m_lines->marginWidth(), 0, 0, 0);
    const QRect inner = contentsRect();
    m_lines->setGeometry(inner.left(), inner.top(), m_lines->marginWidth(), inner.height());
}

void SourceView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fitMargin();
}
