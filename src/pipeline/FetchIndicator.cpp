#include "pipeline/FetchIndicator.h"

#include "platform/JapaneseFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

constexpr int kTickMs = 250;
constexpr int kMarks = 5;
const QColor kPaper(255, 255, 255);
// A calm grey, lighter than any page's black text: nobody, and no
// screenshot, takes the indicator for the page.
const QColor kInk(112, 112, 112);
const QColor kFaint(216, 216, 216);

QFont gothic(int pixelSize, bool bold = false)
{
    QFont font;
    const QString family = orvane::japanesefont::gothicFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Lays out text wrapped anywhere (an address has no spaces to wrap at) in at
// most `maxLines` lines of `width`; the last one shown ends in "…" when
// the text goes on.
void drawWrapped(QPainter& painter, const QString& text, const QFont& font, int left, int top, int width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();
    const QFontMetrics metrics(font);
    int y = top;
    painter.setFont(font);
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        QString piece = text.mid(lines[i].textStart(), lines[i].textLength());
        if (i == maxLines - 1 && i < lines.size() - 1)
            piece = metrics.elidedText(
                piece + text.mid(lines[i].textStart() + lines[i].textLength()), Qt::ElideRight, width);
        painter.drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, piece);
        y += metrics.height();
    }
}

} // namespace

FetchIndicator::FetchIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FetchIndicator"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void FetchIndicator::start(const QString& address)
{
    m_address = address;
    m_clock.start();
    m_tick.start();
    update();
}

void FetchIndicator::stop()
{
    m_tick.stop();
}

int FetchIndicator::secondsWaited() const
{
    return m_clock.isValid() ? int(m_clock.elapsed() / 1000) : 0;
}

void FetchIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPaper);
    if (!waiting())
        return;
    const int margin = 6;
    const int width = this->width() - 2 * margin;
    painter.setPen(kInk);

    // "通信中…" with a row of marks under it, one of them darker and moving
    // on, as a handset shows that it is receiving.
    const QFont title = gothic(16, true);
    const int titleHeight = QFontMetrics(title).height();
    painter.setFont(title);
    painter.drawText(
        QRect(margin, margin, width, titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("通信中…"));
    const int mark = 6, gap = 4;
    const int marksLeft = (this->width() - (kMarks * mark + (kMarks - 1) * gap)) / 2;
    const int marksTop = margin + titleHeight + 4;
    const int lit = m_clock.isValid() ? int(m_clock.elapsed() / (2 * kTickMs)) % kMarks : 0;
    for (int i = 0; i < kMarks; ++i)
        painter.fillRect(marksLeft + i * (mark + gap), marksTop, mark, mark, i == lit ? kInk : kFaint);

    // At the bottom the seconds waited and, once the wait is long, that it
    // goes on until the page or an error comes.
    const QFont small = gothic(11);
    const QFontMetrics smallMetrics(small);
    const int seconds = secondsWaited();
    QStringList bottom {QStringLiteral("%1 秒").arg(seconds)};
    if (seconds >= kPatienceSeconds)
        bottom.prepend(QStringLiteral("停止しても受信は続きます"));
    int bottomTop = height() - margin - int(bottom.size()) * smallMetrics.height();
    painter.setFont(small);
    for (const QString& line : bottom) {
        painter.drawText(QRect(margin, bottomTop, width, smallMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
            smallMetrics.elidedText(line, Qt::ElideRight, width));
        bottomTop += smallMetrics.height();
    }

    // The address in between, as many lines as there is room for.
    const int addressTop = marksTop + mark + 6;
    const int room = height() - margin - int(bottom.size()) * smallMetrics.height() - 4 - addressTop;
    drawWrapped(painter, m_address, small, margin, addressTop, width, room / smallMetrics.height());
}
