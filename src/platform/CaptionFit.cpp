/*
 * Measures each line of a label's caption in its font. When the widest line overflows the label's
 * content width, the font gets a negative letter spacing spread over that line's gaps.
 */
#include "platform/CaptionFit.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace orvane::captionfit {

void tighten(QLabel* label)
{
    QFont font = label->font();
    // Spacing is reset first so that a second call measures the plain text, not the already
    // tightened one.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QString text = label->text();
    const qreal room = label->contentsRect().width() - 2 * label->margin();
    qreal widest = 0;
    qsizetype longest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(line);
        if (width > widest) {
            widest = width;
            longest = line.size();
        }
    }
    // Whole pixels are what is drawn: make the rounded-up width fit.
    const qreal excess = std::ceil(widest) - room;
    if (excess > 0 && longest > 1)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -std::ceil(excess * 10 / qreal(longest - 1) + 1) / 10);
    label->setFont(font);
}

} // namespace orvane::captionfit
