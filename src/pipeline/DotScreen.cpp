#include "pipeline/DotScreen.h"

#include "core/LinkTarget.h"
#include "core/PageLimit.h"
#include "pipeline/EmojiTable.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/WorkFile.h"
#include "platform/DotFont.h"
#include "platform/ShiftJisCodec.h"
#include "source/SourceChoice.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// The handset's body around its screen.
constexpr QRgb kBezel = 0xFF5A5F66;

QImage mono(const QImage& picture, bool dithers)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white); // what is transparent shows the screen
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat.convertToFormat(
        QImage::Format_Mono, Qt::MonoOnly | (dithers ? Qt::DiffuseDither : Qt::ThresholdDither));
}

// An emoji drawn in 12 dots with a monochrome emoji font (Debian's
// fonts-symbola), its outline cut at a threshold as the handset's own
// pictograms were drawn: one tone, no shading. Blank when the font or the
// emoji is missing.
QImage drawnEmoji(const QString& emoji)
{
    QImage dots(12, 12, QImage::Format_RGB32);
    dots.fill(Qt::white);
    QFont font(QStringLiteral("Symbola"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    if (!emoji.isEmpty() && QFontInfo(font).family() == QLatin1String("Symbola")) {
        QPainter painter(&dots);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, emoji);
    }
    return dots.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

} // namespace

DotScreen::DotScreen(QWidget* parent)
    : QWidget(parent)
    , m_fetcher(new orvane::PageFetcher(this))
    , m_frames(new QTimer(this))
{
    m_frames->setInterval(50);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_fetcher, &orvane::PageFetcher::finished, this, [this](quint64 ticket, const orvane::FetchResult& result) {
        pictureFetched(ticket, result ? result->body : QByteArray(),
            result && (result->httpStatus == 0 || result->httpStatus < 400));
    });
}

void DotScreen::setScreen(int widthDots, int heightDots, bool dithers)
{
    m_screen.widthDots = widthDots;
    m_screen.heightDots = heightDots;
    if (m_dithers != dithers) {
        m_dithers = dithers;
        m_pictures.clear(); // made again in the new way
    }
    layOut();
}

void DotScreen::showPage(const QByteArray& page, const std::string& pageUrl)
{
    m_page = page;
    m_pageUrl = pageUrl;
    m_pictures.clear(); // each page's pictures asked for afresh, as the view does
    m_screen.top = 0;
    m_selected = -1;
    layOut();
}

QString DotScreen::addressOf(std::string_view value) const
{
    return orvane::fromShiftJis(m_pageUrl.empty() ? std::string(value) : orvane::resolveLink(m_pageUrl, value));
}

void DotScreen::layOut()
{
    const auto lookup = [this](std::string_view src) -> std::optional<orvane::PictureFacts> {
        const QString address = addressOf(src);
        const auto found = m_pictures.constFind(address);
        if (found == m_pictures.cend()) {
            fetchPicture(address);
            return std::nullopt;
        }
        if (found->failed || found->dots.isNull())
            return std::nullopt;
        return orvane::PictureFacts {found->dots.width(), found->dots.height(), found->bytes};
    };
    m_layout = orvane::layoutPage(
        std::string_view(m_page.constData(), std::size_t(m_page.size())), m_screen.widthDots, lookup);
    if (m_selected >= int(m_layout.links.size()))
        m_selected = -1;
    // Redrawn now and then while one of its pictures plays.
    bool plays = false;
    for (const orvane::LayoutPicture& p : m_layout.pictures)
        plays = plays || m_pictures.value(addressOf(p.src)).frames.size() > 1;
    if (plays)
        m_frames->start();
    else
        m_frames->stop();
    m_screen.top = std::min(m_screen.top, lastTop());
    update();
}

void DotScreen::fetchPicture(const QString& address)
{
    const QUrl original(address);
    if (!original.isValid() || original.isRelative()) {
        m_pictures.insert(address, Picture {QImage(), 0, true});
        return;
    }
    m_pictures.insert(address, Picture {QImage(), 0, true}); // asked once
    const QUrl request = m_sources ? m_sources->current().requestFor(original) : original;
    m_asked.insert(m_fetcher->OpenURL(request), address);
}

void DotScreen::pictureFetched(quint64 ticket, const QByteArray& body, bool ok)
{
    const QString address = m_asked.take(ticket);
    if (address.isEmpty())
        return;
    const QImage dots = ok ? twoTones(body, m_dithers) : QImage();
    if (dots.isNull())
        return; // its alt text stays
    Picture picture {dots, std::size_t(body.size()), false, {}, {}};
    // Only the P501i played animations; the others showed the first frame.
    if (m_dithers) {
        const auto frames = twoToneFrames(body, true);
        for (const auto& [frame, delay] : frames) {
            picture.frames << frame;
            picture.delays << std::max(delay, 20);
        }
    }
    m_pictures.insert(address, picture);
    layOut();
}

QImage DotScreen::twoTones(const QByteArray& gif, bool dithers)
{
    if (!gif.startsWith("GIF8"))
        return {};
    const QImage decoded = QImage::fromData(gif, "GIF"); // the first frame
    return decoded.isNull() ? QImage() : mono(decoded, dithers);
}

QList<QPair<QImage, int>> DotScreen::twoToneFrames(const QByteArray& gif, bool dithers)
{
    QList<QPair<QImage, int>> frames;
    if (!gif.startsWith("GIF8"))
        return frames;
    QBuffer bytes;
    bytes.setData(gif);
    QImageReader reader(&bytes, "GIF");
    for (QImage frame; reader.read(&frame) && frames.size() < 256;)
        frames.append({mono(frame, dithers), reader.nextImageDelay()});
    return frames;
}

QImage DotScreen::frameNow(const Picture& picture) const
{
    if (picture.frames.size() < 2)
        return picture.dots;
    int total = 0;
    for (const int delay : picture.delays)
        total += delay;
    int at = int(m_clock.elapsed() % std::max(1, total));
    for (int k = 0; k < picture.frames.size(); ++k) {
        if (at < picture.delays[k])
            return picture.frames[k];
        at -= picture.delays[k];
    }
    return picture.dots;
}

QImage DotScreen::glyphFor(const orvane::LayoutItem& item)
{
    if (item.kind != orvane::LayoutItem::Kind::Emoji)
        return orvane::DotFont::system().glyph(item.code);
    static QHash<unsigned, QImage> emoji;
    const auto cached = emoji.constFind(item.code);
    if (cached != emoji.cend())
        return *cached;
    // A picture of the user's own in gif/ wins, as on the other screen.
    const QString own
        = QDir(QFileInfo(orvane::workFilePath()).absolutePath()).filePath(QStringLiteral("gif/%1.gif").arg(item.code));
    // A plain file no larger than a page may be: a pipe or a device in its
    // place must not hold the screen up.
    const QFileInfo ownFile(own);
    const QImage picture = ownFile.isFile() && ownFile.size() <= orvane::kMaxPageBytes ? QImage(own) : QImage();
    const QImage dots = picture.isNull()
        ? drawnEmoji(orvane::EmojiTable::system().unicodeFor(int(item.code)))
        : mono(picture.scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
    emoji.insert(item.code, dots);
    return dots;
}

QImage DotScreen::picture() const
{
    QList<QImage> pictures;
    for (const orvane::LayoutPicture& p : m_layout.pictures)
        pictures << frameNow(m_pictures.value(addressOf(p.src)));
    DotPainter::Screen screen = m_screen;
    screen.selectedLink = m_selected;
    return DotPainter::paint(m_layout, screen, &DotScreen::glyphFor, pictures);
}

QSize DotScreen::sizeHint() const
{
    return QSize(m_screen.widthDots + DotPainter::kMarkWidth, m_screen.heightDots) * 2;
}

void DotScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBezel));
    const QImage dots = picture();
    // The largest whole enlargement that fits: every dot the same size.
    const int scale = std::max(1, std::min(width() / dots.width(), height() / dots.height()));
    const QSize shown = dots.size() * scale;
    const QPoint at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    painter.drawImage(QRect(at, shown), dots);
}

int DotScreen::lastTop() const
{
    return std::max(0, m_layout.heightDots() - m_screen.heightDots);
}

void DotScreen::scrollTo(int top)
{
    // Whole lines only: the screen's top is always a line's top.
    top = std::clamp(top, 0, lastTop());
    int snapped = 0;
    for (const orvane::LayoutLine& line : m_layout.lines) {
        if (line.top > top)
            break;
        snapped = line.top;
    }
    m_screen.top = top == lastTop() ? top : snapped;
    update();
}

void DotScreen::showLink(int link)
{
    m_selected = link;
    if (link >= 0) {
        const orvane::LayoutLine& first = m_layout.lines[std::size_t(m_layout.links[std::size_t(link)].firstLine)];
        const orvane::LayoutLine& last = m_layout.lines[std::size_t(m_layout.links[std::size_t(link)].lastLine)];
        if (first.top < m_screen.top)
            scrollTo(first.top);
        else if (last.top + last.height > m_screen.top + m_screen.heightDots)
            scrollTo(last.top + last.height - m_screen.heightDots);
    }
    update();
}

void DotScreen::pressKey(ScreenKey key)
{
    const int links = int(m_layout.links.size());
    // The line just above or below the screen's top.
    const auto lineStep = [this](int direction) {
        int target = m_screen.top;
        for (const orvane::LayoutLine& line : m_layout.lines) {
            if (direction > 0 && line.top > m_screen.top) {
                target = line.top;
                break;
            }
            if (direction < 0 && line.top < m_screen.top)
                target = line.top;
        }
        scrollTo(target);
    };
    switch (key) {
    case ScreenKey::NextLink:
        if (links > 0)
            showLink(m_selected + 1 < links ? m_selected + 1 : m_selected);
        break;
    case ScreenKey::PreviousLink:
        if (links > 0)
            showLink(m_selected > 0 ? m_selected - 1 : 0);
        break;
    case ScreenKey::Follow:
        if (m_selected >= 0)
            emit linkChosen(addressOf(m_layout.links[std::size_t(m_selected)].href));
        break;
    case ScreenKey::ScrollDown:
        lineStep(1);
        break;
    case ScreenKey::ScrollUp:
        lineStep(-1);
        break;
    case ScreenKey::ScreenDown:
        scrollTo(m_screen.top + m_screen.heightDots);
        break;
    case ScreenKey::ScreenUp:
        scrollTo(m_screen.top - m_screen.heightDots);
        break;
    case ScreenKey::Top:
        scrollTo(0);
        break;
    case ScreenKey::Bottom:
        scrollTo(lastTop());
        break;
    }
}
