#include "check/SourceLines.h"

#include "check/SourceView.h"

#include <QPainter>
#include <QTextBlock>

SourceLines::SourceLines(QPlainTextEdit* view)
    : QWidget(view)
    , m_view(view)
{
    setObjectName(QStringLiteral("SourceLines"));
}

int SourceLines::marginWidth() const
{
    const int digits = QString::number(qMax(1, m_view->blockCount())).size();
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void SourceLines::setMarks(const QMap<int, QColor>& marks)
{
    m_marks = marks;
    update();
}

void SourceLines::paintEvent(QPaintEvent* event)
{
    auto* view = static_cast<SourceView*>(m_view);
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    for (QTextBlock block = view->firstShownBlock(); block.isValid(); block = block.next()) {
        const QRectF box = view->lineBox(block);
        if (box.top() > event->rect().bottom())
            break;
        const int line = block.blockNumber() + 1;
        const QRect row(0, int(box.top()), width(), fontMetrics().height());
        if (const auto mark = m_marks.find(line); mark != m_marks.end())
            painter.fillRect(row, *mark);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(row.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
    }
}
