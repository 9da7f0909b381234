#include "source/WarcArchive.h"

#include "source/WaybackAddress.h"

namespace orvane {

// An empty date becomes kNewest, so the nearest capture found is the newest.
WarcArchive::WarcArchive(std::shared_ptr<WarcServer> server, const QString& date)
    : WebArchive(server->root(), date.isEmpty() ? kNewest : date)
    , m_files(std::move(server))
{
}

QUrl WarcArchive::fileAddress() const
{
    return QUrl::fromLocalFile(m_files->openedAs());
}

bool WarcArchive::isServer(const QUrl& server) const
{
    return WebArchive::isServer(server) || sameServer(server, fileAddress());
}

QUrl WarcArchive::requestFor(const QUrl& original) const
{
    // The contents page, or any address on the file's own server, is fetched as the start page
    // rather than as a Wayback request.
    if (original == startPage() || sameServer(original, fileAddress()))
        return startPage();
    return WebArchive::requestFor(original);
}

QUrl WarcArchive::shownAddress(const QUrl& request) const
{
    if (request == startPage())
        return fileAddress();
    // A Wayback request to this server is shown as its original address alone.
    if (const auto wayback = WaybackAddress::parse(request); wayback && isServer(wayback->server))
        return wayback->original;
    return request;
}

SourcedAddress WarcArchive::answered(const QUrl& fetched) const
{
    if (fetched == startPage())
        return {fetched, {}};
    return WebArchive::answered(fetched);
}

QString WarcArchive::bookmarkAddress(const QUrl& original, const QString& captured) const
{
    if (original == startPage() || sameServer(original, fileAddress()))
        return fileAddress().toString();
    // Without a capture date, the archive's own requested date is kept.
    return WaybackAddress {fileAddress(), captured.isEmpty() ? date() : captured, original}.replay().toString();
}

std::unique_ptr<WebArchive> WarcArchive::atDate(const QString& date) const
{
    return std::make_unique<WarcArchive>(m_files, date);
}

QString WarcArchive::caption(const QString& captured) const
{
    if (captured.isEmpty())
        return QStringLiteral("WARC %1").arg(m_files->name());
    return QStringLiteral("%1 (WARC %2)").arg(WebArchive::caption(captured), m_files->name());
}

} // namespace orvane
