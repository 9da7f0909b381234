/*
 * Converts between QString and Shift-JIS bytes with Qt's string codecs, under the encoding name
 * windows-31j.
 */
#include "platform/ShiftJisCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace orvane {

namespace {
constexpr const char* kCodePage = "windows-31j";
}

QString fromShiftJis(std::string_view bytes)
{
    QStringDecoder decoder(kCodePage);
    // The view's length is passed explicitly, so zero bytes inside the data are kept.
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string toShiftJis(const QString& text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder(text);
    return bytes.toStdString();
}

} // namespace orvane
