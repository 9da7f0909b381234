#include "pipeline/DotScreen.h"

#include "core/LinkTarget.h"
#include "core/PageLimit.h"
#include "pipeline/EmojiTable.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/WorkFile.h"
#include "platform/DotFont.h"
#include "platform/ShiftJisCodec.h"
#include "source/SourceChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The handset's body around its screen.
constexpr QRgb kBezel = 0xFF5A5F66;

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
    , m_budget(std::make_shared<orvane::dots::FrameBudget>())
    , m_frames(new QTimer(this))
{
    // One picture at a time: a page's pictures are small, and the window's
    // thread keeps the other core.
    m_decoder.setMaxThreadCount(1);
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

DotScreen::~DotScreen()
{
    // Decodes still waiting end at once; the one under way, at its next frame.
    m_budget->cancel();
    m_decoder.waitForDone();
}

void DotScreen::setUserAgent(const QByteArray& userAgent)
{
    m_fetcher->setUserAgent(userAgent);
}

void DotScreen::setScreen(int widthDots, int heightDots, bool dithers)
{
    m_screen.widthDots = widthDots;
    m_screen.heightDots = heightDots;
    if (m_dithers != dithers) {
        m_dithers = dithers;
        forgetPictures(); // made again in the new way
    }
    layOut();
}

void DotScreen::forgetPictures()
{
    m_budget->cancel();
    m_budget = std::make_shared<orvane::dots::FrameBudget>();
    m_pictures.clear();
    m_asked.clear();
    m_decoding = 0;
}

void DotScreen::showPage(const QByteArray& page, const std::string& pageUrl)
{
    m_page = page;
    m_pageUrl = pageUrl;
    forgetPictures(); // each page's pictures asked for afresh, as the view does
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
        if (!found->shown())
            return std::nullopt;
        return orvane::PictureFacts {found->size.width(), found->size.height(), found->bytes};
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
    m_pictures.insert(address, Picture {}); // asked once; its alt text meanwhile
    // Pictures follow the pages' rule: a web page's come from the web, and
    // only a local page the user opened shows local files.
    const QUrl original(address);
    if (!orvane::dots::mayAsk(original, QUrl(orvane::fromShiftJis(m_pageUrl))))
        return;
    const QUrl request = m_sources ? m_sources->current().requestFor(original) : original;
    m_asked.insert(m_fetcher->OpenURL(request), Asked {address, m_budget});
}

void DotScreen::pictureFetched(quint64 ticket, const QByteArray& body, bool ok)
{
    const Asked asked = m_asked.take(ticket);
    if (asked.page != m_budget || !ok)
        return; // another page's, or its alt text stays
    // Made off the window's thread; only the P501i played animations, the
    // others showed the first frame.
    const bool dithers = m_dithers;
    const std::shared_ptr<orvane::dots::FrameBudget> page = asked.page;
    auto* decoded = new QFutureWatcher<Picture>(this);
    connect(decoded, &QFutureWatcher<Picture>::finished, this, [this, decoded, address = asked.address, page] {
        decoded->deleteLater();
        if (decoded->future().isValid() && decoded->future().resultCount() > 0)
            pictureDecoded(address, page, decoded->result());
        else if (page == m_budget)
            --m_decoding;
    });
    ++m_decoding;
    decoded->setFuture(QtConcurrent::run(&m_decoder,
        [body, dithers, page] { return orvane::dots::twoTonePicture(body, dithers, dithers, page.get()); }));
}

void DotScreen::pictureDecoded(
    const QString& address, const std::shared_ptr<orvane::dots::FrameBudget>& page, const Picture& picture)
{
    if (page != m_budget)
        return; // the page has gone: dropped
    --m_decoding;
    if (!picture.shown())
        return; // its alt text stays
    m_pictures.insert(address, picture);
    layOut();
}

QImage DotScreen::frameNow(const Picture& picture) const
{
    if (picture.frames.size() < 2)
        return picture.frames.value(0);
    int total = 0;
    for (const int delay : picture.delays)
        total += delay;
    int at = int(m_clock.elapsed() % std::max(1, total));
    for (int k = 0; k < picture.frames.size(); ++k) {
        if (at < picture.delays[k])
            return picture.frames[k];
        at -= picture.delays[k];
    }
    return picture.frames.value(0);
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
        : orvane::dots::twoTones(picture.scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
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
