/*
 * Paints a line-number margin beside a QPlainTextEdit. The view's callback says which lines are on
 * show and where each one's top is. m_marks tints the rows of marked lines.
 */
#include "check/SourceLines.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <utility>

SourceLines::SourceLines(QPlainTextEdit* view, ShownLines shownLines)
    : QWidget(view)
    , m_view(view)
    , m_shownLines(std::move(shownLines))
{
    setObjectName(QStringLiteral("SourceLines"));
}

int SourceLines::marginWidth() const
{
    // For example, 1234 blocks give 4 digits, so the width is 10 plus four widths of '9'. At least
    // three digits' room is kept, and an empty text counts as one block.
    const int digits = QString::number(qMax(1, m_view->blockCount())).size();
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void SourceLines::setMarks(const QMap<int, QColor>& marks)
{
    m_marks = marks;
    // Schedules a repaint, so the new marks show at once.
    update();
}

void SourceLines::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    // Only lines that start above the bottom of the area being repainted.
    for (const ShownLine& shown : m_shownLines(event->rect().bottom())) {
        const int line = shown.number;
        const QRect row(0, int(shown.top), width(), fontMetrics().height());
        if (const auto mark = m_marks.find(line); mark != m_marks.end())
            painter.fillRect(row, *mark);
        painter.setPen(palette().color(QPalette::WindowText));
        // Right-aligned, leaving a 5-pixel gap before the text.
        painter.drawText(row.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
    }
}
