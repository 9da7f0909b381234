#include "source/WarcArchive.h"

#include "source/WaybackAddress.h"

namespace orvane {

WarcArchive::WarcArchive(std::shared_ptr<WarcServer> server, const QString& date)
    : WebArchive(server->root(), date.isEmpty() ? kNewest : date)
    , m_files(std::move(server))
{
}

QUrl WarcArchive::requestFor(const QUrl& original) const
{
    return original == startPage() ? original : WebArchive::requestFor(original);
}

SourcedAddress WarcArchive::answered(const QUrl& fetched) const
{
    if (fetched == startPage())
        return {fetched, {}};
    return WebArchive::answered(fetched);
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
