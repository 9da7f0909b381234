/*
 * Paints a page layout into an 8-bit indexed image whose two colour-table entries are the pale and
 * dark tones. Canvas turns page coordinates into image rows by subtracting the screen's top, and
 * it clips every write to the screen area, so items partly off screen can be drawn without checks.
 * paint walks the layout lines, skips those wholly outside the screen, and draws each item by its
 * kind. It then inverts the selected link and draws a position bar in the columns to the right of
 * the screen.
 */
#include "pipeline/DotPainter.h"

#include <algorithm>

namespace {

// Indexes in the picture's two colours.
constexpr int kPaleDot = 0;
constexpr int kDarkDot = 1;

class Canvas {
public:
    // Holds a reference to the image, so the Canvas must not outlive it.
    Canvas(QImage& image, int top, int widthDots)
        : m_image(image)
        , m_top(top)
        , m_width(widthDots)
    {
    }

    // (x, y) in page dots.
    void dot(int x, int y, int tone = kDarkDot)
    {
        const int row = y - m_top;
        // Clips to m_width rather than the image width, so no drawing spills into the mark
        // columns.
        if (x >= 0 && x < m_width && row >= 0 && row < m_image.height())
            m_image.setPixel(x, row, uint(tone));
    }
    void invert(int x, int y, int width, int height)
    {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                const int r = row - m_top;
                if (column >= 0 && column < m_width && r >= 0 && r < m_image.height())
                    m_image.setPixel(column, r, m_image.pixelIndex(column, r) == kDarkDot ? kPaleDot : kDarkDot);
            }
        }
    }
    void horizontal(int x, int y, int width)
    {
        for (int k = 0; k < width; ++k)
            dot(x + k, y);
    }
    void vertical(int x, int y, int height)
    {
        for (int k = 0; k < height; ++k)
            dot(x, y + k);
    }
    void box(int x, int y, int width, int height)
    {
        horizontal(x, y, width);
        horizontal(x, y + height - 1, width);
        vertical(x, y, height);
        vertical(x + width - 1, y, height);
    }
    // A two-tone image, its dark pixels as dots, no wider than `width`.
    void blit(const QImage& mono, int x, int y, int width)
    {
        if (mono.isNull())
            return;
        // Decides which index is dark. With fewer than two colours, index 1 counts as dark;
        // otherwise it is the index whose colour has the lower gray value.
        const bool darkIsOne = mono.colorCount() < 2 || qGray(mono.color(1)) < qGray(mono.color(0));
        // Only the rows on the screen: a tall picture costs no more than a
        // screenful each time it is drawn.
        const int firstRow = std::max(0, m_top - y);
        // For example, with the screen top at 100, a height of 72, and a picture at y 80 that is
        // 200 rows tall, only rows 20 to 91 are read.
        const int endRow = std::min(mono.height(), m_top + m_image.height() - y);
        for (int row = firstRow; row < endRow; ++row) {
            // The drawn width is the smaller of the item's width and the picture's.
            for (int column = 0; column < std::min(width, mono.width()); ++column) {
                const bool one = mono.pixelIndex(column, row) == 1;
                if (one == darkIsOne)
                    dot(x + column, y + row);
            }
        }
    }

private:
    QImage& m_image;
    int m_top;
    int m_width;
};

// The characters of a Shift-JIS text, each as the item a glyph is drawn for.
QList<orvane::LayoutItem> charactersOf(const std::string& text, int x)
{
    QList<orvane::LayoutItem> items;
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        // A lead byte of 0x81-0x9F or 0xE0-0xFC starts a two-byte character. If it is the text's
        // last byte, it is taken alone.
        const bool twoBytes = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && k + 1 < text.size();
        orvane::LayoutItem item;
        item.x = x;
        // For example, a one-byte character followed by a two-byte one, starting at x 2, gives
        // items at x 2 and x 8.
        item.width = twoBytes ? 12 : 6;
        item.code = twoBytes ? (lead << 8 | static_cast<unsigned char>(text[k + 1])) : lead;
        items << item;
        x += item.width;
        k += twoBytes ? 2 : 1;
    }
    return items;
}

} // namespace

QImage DotPainter::paint(
    const orvane::PageLayout& layout, const Screen& screen, const Glyphs& glyphs, const QList<QImage>& pictures)
{
    // The image is wider than the screen by the mark columns.
    QImage image(screen.widthDots + kMarkWidth, screen.heightDots, QImage::Format_Indexed8);
    image.setColorTable({kPale, kDark});
    image.fill(uint(kPaleDot));
    Canvas canvas(image, screen.top, screen.widthDots);
    using Kind = orvane::LayoutItem::Kind;
    for (const orvane::LayoutLine& line : layout.lines) {
        if (line.top + line.height <= screen.top || line.top >= screen.top + screen.heightDots)
            continue;
        // Text sits at the foot of a line a tall picture made taller.
        const int foot = line.top + line.height - 12;
        for (const orvane::LayoutItem& item : line.items) {
            switch (item.kind) {
            case Kind::Glyph:
            case Kind::Emoji:
                // Without a glyph source, a null image is passed and nothing is drawn.
                canvas.blit(glyphs ? glyphs(item) : QImage(), item.x, foot, item.width);
                break;
            case Kind::Blank:
                break;
            case Kind::Picture:
                // An index past the list yields a null image, so nothing is drawn.
                canvas.blit(pictures.value(item.picture), item.x, line.top, item.width);
                break;
            case Kind::Rule:
                canvas.horizontal(item.x, line.top + line.height / 2, item.width);
                break;
            case Kind::Field:
                canvas.box(item.x, foot, item.width, 12);
                // A character is drawn only if it ends inside the 2-dot inner margin. For example,
                // a 40-dot field at x 0 fits six one-byte characters, 2 to 38.
                for (const auto& c : charactersOf(item.text, item.x + 2))
                    if (c.x + c.width <= item.x + item.width - 2)
                        canvas.blit(glyphs ? glyphs(c) : QImage(), c.x, foot, c.width);
                break;
            case Kind::Button:
            case Kind::Select:
                canvas.box(item.x, foot, item.width, 12);
                for (const auto& c : charactersOf(item.text, item.x + 3))
                    if (c.x + c.width <= item.x + item.width - 3)
                        canvas.blit(glyphs ? glyphs(c) : QImage(), c.x, foot, c.width);
                if (item.kind == Kind::Select) { // the mark that opens the list
                    for (int k = 0; k < 3; ++k)
                        canvas.horizontal(item.x + item.width - 9 + k, foot + 5 + k, 5 - 2 * k);
                }
                break;
            case Kind::Radio:
                // Draws a circle inside the 12-dot cell from four short edges and eight corner
                // dots. When on, a 4-by-4 centre is filled.
                canvas.horizontal(item.x + 4, foot + 1, 4);
                canvas.horizontal(item.x + 4, foot + 10, 4);
                canvas.vertical(item.x + 1, foot + 4, 4);
                canvas.vertical(item.x + 10, foot + 4, 4);
                canvas.dot(item.x + 2, foot + 3), canvas.dot(item.x + 3, foot + 2);
                canvas.dot(item.x + 8, foot + 2), canvas.dot(item.x + 9, foot + 3);
                canvas.dot(item.x + 2, foot + 8), canvas.dot(item.x + 3, foot + 9);
                canvas.dot(item.x + 8, foot + 9), canvas.dot(item.x + 9, foot + 8);
                if (item.on) {
                    for (int k = 0; k < 4; ++k)
                        canvas.horizontal(item.x + 4, foot + 4 + k, 4);
                }
                break;
            case Kind::Check:
                canvas.box(item.x + 1, foot + 1, 10, 10);
                if (item.on) {
                    // Two diagonals of six dots each cross to form an X.
                    for (int k = 0; k < 6; ++k) {
                        canvas.dot(item.x + 3 + k, foot + 3 + k);
                        canvas.dot(item.x + 8 - k, foot + 3 + k);
                    }
                }
                break;
            }
            // A link of -1 means the item is no link. Pictures invert the whole line height; other
            // items invert only their 12-dot text cell.
            if (item.link >= 0 && item.link == screen.selectedLink)
                canvas.invert(item.x, item.kind == Kind::Picture ? line.top : foot, item.width,
                    item.kind == Kind::Picture ? line.height : 12);
        }
    }
    // Where the screen is on the page: a bar as long as the share shown.
    const int page = std::max(layout.heightDots(), screen.heightDots);
    if (page > screen.heightDots) {
        // The bar's length is the screen's share of the page. For example, a 72-dot screen on a
        // 288-dot page gives 18 dots, and the length is never under 3.
        const int length = std::max(3, screen.heightDots * screen.heightDots / page);
        // At the last scroll position, top 216 on that page, from is 54 × 216 / 216 = 54, so the
        // bar ends at the screen's foot.
        const int from = (screen.heightDots - length) * screen.top / std::max(1, page - screen.heightDots);
        for (int row = from; row < std::min(screen.heightDots, from + length); ++row)
            image.setPixel(screen.widthDots + 1, row, uint(kDarkDot));
    }
    return image;
}
