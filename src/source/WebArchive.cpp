/*
 * Wraps one archive server and one date, and maps between ordinary page addresses and that
 * archive's Wayback addresses. Outgoing requests are built in the raw form at m_date. Fetched
 * addresses are read back to the original and the capture's own stamp. Redirects are kept only
 * when they point at this archive. Captions, bookmarks and CDX capture lists fall back to m_date
 * when no capture stamp is known. Both fields are set once in the constructor, so another date
 * needs a new object from atDate.
 */
#include "source/WebArchive.h"

#include "core/ContentDecoding.h"
#include "source/RootSlash.h"
#include "source/WaybackAddress.h"

#include <QUrlQuery>

namespace orvane {

WebArchive::WebArchive(const QUrl& server, const QString& date)
    : m_server(server)
    , m_date(date)
{
}

QUrl WebArchive::requestFor(const QUrl& original) const
{
    // An address of this archive itself (a picture the page names in full)
    // is asked for as it is; another archive's is only an address like any
    // other, asked of this one: a page never picks the server we ask.
    if (const auto wayback = WaybackAddress::parse(original); wayback && isServer(wayback->server))
        return wayback->server == m_server ? original : WaybackAddress {m_server, wayback->timestamp, wayback->original}.raw();
    // parse accepts file addresses, so a local archive file that isServer does not claim reaches
    // this check and is returned untouched.
    if (original.scheme() != QLatin1String("http") && original.scheme() != QLatin1String("https"))
        return original; // a local file is no archive's
    return WaybackAddress {m_server, m_date, withOneRootSlash(original.adjusted(QUrl::RemoveFragment))}.raw();
}

// The capture stamp comes from the address actually fetched, after any redirect. Anything that is
// not a Wayback address comes back with an empty stamp, and caption and bookmarkAddress then fall
// back to m_date.
SourcedAddress WebArchive::answered(const QUrl& fetched) const
{
    if (const auto wayback = WaybackAddress::parse(fetched))
        return {wayback->original, wayback->timestamp};
    return {fetched, {}};
}

// Only redirects within this archive count, for example to its nearest capture. A redirect that
// parses as a Wayback address of another server gives false.
bool WebArchive::keepsRedirect(const QUrl& to) const
{
    const auto wayback = WaybackAddress::parse(to);
    return wayback && isServer(wayback->server);
}

std::optional<QByteArray> WebArchive::pageBytes(const QByteArray& body, std::size_t limit) const
{
    // A body that does not start with the gzip magic bytes 1f 8b is returned as it is.
    if (!body.startsWith("\x1f\x8b"))
        return body;
    // The unpacked size is bounded by limit. When decodeContent gives nothing, the whole page is
    // refused with nullopt.
    const auto unpacked = decodeContent(std::string_view(body.constData(), std::size_t(body.size())), "gzip", limit);
    if (!unpacked)
        return std::nullopt;
    return QByteArray::fromStdString(*unpacked);
}

QString WebArchive::caption(const QString& captured) const
{
    // For example, captured "20010605123456" gives "2001年6月5日のアーカイブ". With captured empty and
    // m_date "200106", it gives "2001年6月のアーカイブ".
    return QStringLiteral("%1のアーカイブ").arg(timestampDate(captured.isEmpty() ? m_date : captured));
}

QString WebArchive::bookmarkAddress(const QUrl& original, const QString& captured) const
{
    // Built on m_server in the replay form, without "id_", so the bookmark opens with the
    // archive's own banner and links.
    return WaybackAddress {m_server, captured.isEmpty() ? m_date : captured, original}.replay().toString();
}

bool WebArchive::sameServer(const QUrl& a, const QUrl& b)
{
    const auto bare = [](const QUrl& url) {
        QString text = url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
        while (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        return text;
    };
    return bare(a) == bare(b);
}

std::unique_ptr<WebArchive> WebArchive::atDate(const QString& date) const
{
    return std::make_unique<WebArchive>(m_server, date);
}

// Builds a CDX query such as
// BASE/cdx/search/cdx?url=…&output=json&closest=DATE&sort=closest&limit=5&filter=statuscode:200.
// The archive should answer with at most five status-200 captures, nearest to m_date first.
QUrl WebArchive::capturesFor(const QUrl& original) const
{
    QString base = m_server.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl cdx(base + QStringLiteral("/cdx/search/cdx"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("url"), QString::fromLatin1(original.toEncoded(QUrl::RemoveFragment)));
    query.addQueryItem(QStringLiteral("output"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("closest"), m_date);
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("closest"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("5"));
    query.addQueryItem(QStringLiteral("filter"), QStringLiteral("statuscode:200"));
    cdx.setQuery(query);
    return cdx;
}

} // namespace orvane
