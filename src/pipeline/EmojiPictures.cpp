#include "pipeline/EmojiPictures.h"

#include "core/EmojiCodes.h"
#include "pipeline/EmojiTable.h"
#include "pipeline/WorkFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The emoji's code from "orvane-emoji:63647"; 0 when it is not one.
int codeOf(const QUrl& url)
{
    bool ok = false;
    const int code = url.path().toInt(&ok);
    return ok && orvane::isEmojiPictureCode(code) ? code : 0;
}

} // namespace

class EmojiPictures::Handler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const int code = codeOf(job->requestUrl());
        if (code == 0) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto cached = m_png.find(code);
        if (cached == m_png.end())
            cached = m_png.insert(code, pngOf(render(code, orvane::EmojiTable::system())));
        auto* buffer = new QBuffer(job);
        buffer->setData(*cached);
        buffer->open(QIODevice::ReadOnly);
        job->reply("image/png", buffer);
    }

private:
    QHash<int, QByteArray> m_png;
};

void EmojiPictures::registerScheme()
{
    if (schemeRegistered())
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // The work file is a local page, and local pages may not load remote
    // resources: the pictures must count as local.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool EmojiPictures::schemeRegistered()
{
    return QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme;
}

EmojiPictures::EmojiPictures(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent)
{
    // Without the registration the engine would treat the pictures as
    // remote and refuse them; missing pictures then show broken.
    if (schemeRegistered())
        profile->installUrlSchemeHandler(kScheme, new Handler(this));
    else
        qWarning("emoji pictures are off: the %s scheme was not registered at start-up", kScheme);
}

EmojiPictures::Verdict EmojiPictures::screen(const QUrl& requested, bool mainFrame, const QString& workFilePath)
{
    if (mainFrame || !requested.isLocalFile())
        return {};
    const QFileInfo picture(requested.toLocalFile());
    const QFileInfo folder(picture.absolutePath());
    const auto code = orvane::emojiCodeOfPictureName(picture.fileName());
    if (!code || folder.fileName() != QLatin1String("gif")
        || QFileInfo(folder.absolutePath()) != QFileInfo(QFileInfo(workFilePath).absolutePath()))
        return {Verdict::Block, {}};
    if (picture.isFile())
        return {}; // the user's own picture
    return {Verdict::Redirect, QUrl(QStringLiteral("%1:%2").arg(QLatin1String(kScheme)).arg(*code))};
}

QImage EmojiPictures::placeholder()
{
    QImage image(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kPlaceholder));
    painter.drawRoundedRect(QRectF(2, 2, kPixels - 4, kPixels - 4), 3, 3);
    return image;
}

QImage EmojiPictures::render(int code, const orvane::EmojiTable& table)
{
    const QString emoji = table.emojiFor(code);
    if (emoji.isEmpty())
        return placeholder();

    // The colour font has one bitmap size; drawn large and scaled down the
    // emoji keeps its colours and fills the square.
    constexpr int kDrawn = 5 * kPixels;
    QFont font(kEmojiFamily);
    font.setPixelSize(kDrawn * 3 / 5);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != kEmojiFamily)
        return placeholder(); // no colour emoji font installed
    QImage big(kDrawn, kDrawn, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter painter(&big);
        painter.setFont(font);
        painter.drawText(big.rect(), Qt::AlignCenter, emoji);
    }
    // Trim to what was drawn, then scale the longer side to the picture.
    QRect used;
    for (int y = 0; y < kDrawn; ++y)
        for (int x = 0; x < kDrawn; ++x)
            if (qAlpha(big.pixel(x, y)) > 0)
                used |= QRect(x, y, 1, 1);
    if (used.isEmpty())
        return placeholder(); // the font has no such glyph
    const QImage scaled = big.copy(used).scaled(kPixels, kPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage image(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage((kPixels - scaled.width()) / 2, (kPixels - scaled.height()) / 2, scaled);
    return image;
}
