#include "pipeline/DotPictures.h"

#include "core/HandsetFacts.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace orvane::dots {

namespace {

// The shortest time a frame shows: a delay of nothing would redraw without end.
constexpr int kShortestDelayMs = 20;

int littleEndian(const QByteArray& bytes, qsizetype at)
{
    return int(static_cast<unsigned char>(bytes[at])) | int(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Past a run of data sub-blocks (a size byte, that many bytes, ..., a zero);
// -1 when the bytes end first.
qsizetype pastSubBlocks(const QByteArray& gif, qsizetype at)
{
    while (at < gif.size()) {
        const int size = static_cast<unsigned char>(gif[at]);
        at += 1 + size;
        if (size == 0)
            return at;
    }
    return -1;
}

// The bytes a two-tone picture of this size holds.
qsizetype monoBytes(const QSize& size)
{
    return qsizetype((size.width() + 31) / 32) * 4 * size.height();
}

} // namespace

QImage twoTones(const QImage& picture, bool dithers)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white); // what is transparent shows the screen
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat.convertToFormat(
        QImage::Format_Mono, Qt::MonoOnly | (dithers ? Qt::DiffuseDither : Qt::ThresholdDither));
}

bool mayAsk(const QUrl& picture, const QUrl& page)
{
    if (!picture.isValid() || picture.isRelative())
        return false;
    const QString scheme = picture.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("orvane-source"))
        return true;
    return scheme == QLatin1String("file") && page.isLocalFile();
}

std::optional<QSize> gifCanvas(const QByteArray& gif)
{
    // The header and the logical screen descriptor.
    if (gif.size() < 13 || !(gif.startsWith("GIF87a") || gif.startsWith("GIF89a")))
        return std::nullopt;
    const int screenWidth = littleEndian(gif, 6);
    const int screenHeight = littleEndian(gif, 8);
    const auto screenFlags = static_cast<unsigned char>(gif[10]);
    qsizetype at = 13;
    if (screenFlags & 0x80)
        at += 3 * (2 << (screenFlags & 0x07)); // the global colour table
    // Extensions up to the first image descriptor.
    while (at >= 0 && at < gif.size()) {
        const char introducer = gif[at];
        if (introducer == 0x21) { // an extension: its label, then its blocks
            at = at + 2 <= gif.size() ? pastSubBlocks(gif, at + 2) : -1;
            continue;
        }
        if (introducer != 0x2C || at + 10 > gif.size())
            return std::nullopt; // the trailer, or anything else: no frame
        const int left = littleEndian(gif, at + 1);
        const int top = littleEndian(gif, at + 3);
        const int width = littleEndian(gif, at + 5);
        const int height = littleEndian(gif, at + 7);
        return QSize(std::max(screenWidth, left + width), std::max(screenHeight, top + height));
    }
    return std::nullopt;
}

bool FrameBudget::take(qsizetype bytes)
{
    qsizetype left = m_left.load();
    do {
        if (bytes > left)
            return false;
    } while (!m_left.compare_exchange_weak(left, left - bytes));
    return true;
}

qsizetype TwoTonePicture::frameBytes() const
{
    qsizetype bytes = 0;
    for (const QImage& frame : frames)
        bytes += frame.sizeInBytes();
    return bytes;
}

TwoTonePicture twoTonePicture(const QByteArray& gif, bool dithers, bool animate, FrameBudget* page, int decodeMs)
{
    TwoTonePicture picture;
    picture.bytes = std::size_t(gif.size());
    // The canvas from the header, before anything is decoded. (The image
    // reader's own size disbelieves a large logical screen over small
    // frames, but its decoder draws every frame on that screen.)
    const std::optional<QSize> canvas = gifCanvas(gif);
    if (!canvas || canvas->isEmpty() || canvas->width() > kMaxCanvasSide || canvas->height() > kMaxCanvasSide)
        return picture;
    if (gif.size() > facts::kPageLimit) {
        // More than the handset held of page and pictures together: the
        // page ends before it, and it is never drawn.
        picture.size = *canvas;
        return picture;
    }
    if (page && (page->cancelled() || page->left() < monoBytes(*canvas)))
        return picture;

    QBuffer device;
    device.setData(gif);
    if (!device.open(QIODevice::ReadOnly))
        return picture;
    QImageReader reader(&device, "GIF");
    QImage frame;
    if (!reader.read(&frame) || frame.isNull())
        return picture;
    const QImage first = twoTones(frame, dithers);
    if (page && !page->take(first.sizeInBytes()))
        return picture;
    picture.size = first.size();
    picture.frames << first;
    picture.delays << std::max(reader.nextImageDelay(), kShortestDelayMs);
    if (!animate)
        return picture;

    // The others, while the picture's and the page's budgets last; past
    // either, the first frame alone.
    QElapsedTimer clock;
    clock.start();
    QList<QImage> more;
    QList<int> delays;
    qsizetype kept = first.sizeInBytes();
    qsizetype taken = 0;
    bool whole = true;
    while (1 + more.size() < kMaxFrames && reader.read(&frame)) {
        if ((page && page->cancelled()) || clock.elapsed() > decodeMs || frame.isNull()
            || frame.size() != first.size()) {
            whole = false;
            break;
        }
        const QImage next = twoTones(frame, dithers);
        const qsizetype size = next.sizeInBytes();
        if (kept + size > kPictureFrameBytes || (page && !page->take(size))) {
            whole = false;
            break;
        }
        kept += size;
        taken += page ? size : 0;
        more << next;
        delays << std::max(reader.nextImageDelay(), kShortestDelayMs);
    }
    if (!whole) {
        if (page)
            page->giveBack(taken);
        return picture;
    }
    picture.frames += more;
    picture.delays += delays;
    return picture;
}

} // namespace orvane::dots
