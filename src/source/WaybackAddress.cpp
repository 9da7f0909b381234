#include "source/WaybackAddress.h"

#include "source/LocalSources.h"

#include <QRegularExpression>

namespace orvane {

namespace {

// The part after SERVER: "/web/", the time stamp, flags such as "id_" or
// "im_", "/", then the original address with its own scheme.
const QRegularExpression& form()
{
    static const QRegularExpression re(QStringLiteral("^(.*?)/web/(\\d{4,14})([a-z]{2}_)?/+(https?:/+.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString withServer(const QUrl& server, const QString& rest)
{
    QString base = server.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + rest;
}

} // namespace

std::optional<WaybackAddress> WaybackAddress::parse(const QUrl& address)
{
    // A web archive's, one of our own sources', or archive files' on this
    // machine (file:///…/site.warc.gz/web/…).
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")
        && address.scheme() != QLatin1String("file") && !LocalSources::isSourceAddress(address))
        return std::nullopt;
    // The original's own query stays in the whole address's query.
    const QString whole = address.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
    const QString origin
        = address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    const auto match = form().match(whole.mid(origin.size()));
    if (!match.hasMatch())
        return std::nullopt;
    QString original = match.captured(4);
    // Some archives and browsers fold "http://" to "http:/".
    original.replace(QRegularExpression(QStringLiteral("^(https?):/+")), QStringLiteral("\\1://"));
    WaybackAddress wayback;
    wayback.server = QUrl(origin + match.captured(1));
    wayback.timestamp = match.captured(2);
    wayback.original = QUrl(original, QUrl::TolerantMode);
    if (!wayback.original.isValid() || wayback.original.host().isEmpty())
        return std::nullopt;
    return wayback;
}

bool WaybackAddress::isTimestamp(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{4}(\\d{2}){0,5}$"));
    return digits.match(text).hasMatch();
}

QUrl WaybackAddress::raw() const
{
    return QUrl(
        withServer(server, QStringLiteral("/web/%1id_/%2").arg(timestamp, original.toString(QUrl::FullyEncoded))));
}

QUrl WaybackAddress::replay() const
{
    return QUrl(withServer(server, QStringLiteral("/web/%1/%2").arg(timestamp, original.toString(QUrl::FullyEncoded))));
}

QString timestampDate(const QString& timestamp)
{
    QString date = QStringLiteral("%1年").arg(timestamp.left(4));
    if (timestamp.size() >= 6)
        date += QStringLiteral("%1月").arg(timestamp.mid(4, 2).toInt());
    if (timestamp.size() >= 8)
        date += QStringLiteral("%1日").arg(timestamp.mid(6, 2).toInt());
    return date;
}

} // namespace orvane
