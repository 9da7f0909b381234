/*
 * Checks whether an address is on the loopback, probes whether something listens there now, and
 * turns an address on a folder's earlier port into that folder's file address with its path and
 * query.
 */
#include "pipeline/OlderRunAddress.h"

#include "source/KnownSiteFolders.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpSocket>

namespace orvane {

bool isLoopbackAddress(const QUrl& address)
{
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    // Any other host name is not an IP literal, so ip is null and the result is false.
    return !ip.isNull() && ip.isLoopback();
}

bool answersNow(const QUrl& address)
{
    // On the loopback a refusal comes at once; a listener answers within
    // a moment, however busy.
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port(address.scheme() == QLatin1String("https") ? 443 : 80)));
    return socket.waitForConnected(1000);
}

QUrl folderPageFor(const QUrl& older)
{
    // An address with no explicit port can match no folder.
    if (!isLoopbackAddress(older) || older.port() <= 0)
        return {};
    for (const QString& folder : KnownSiteFolders::all()) {
        if (KnownSiteFolders::olderPort(folder) != older.port())
            continue;
        const QString inside = QDir::cleanPath(QStringLiteral("/") + older.path(QUrl::FullyDecoded));
        // An empty or root path gives "/", so the page is the folder itself with a closing slash.
        QUrl page = QUrl::fromLocalFile(folder + (inside == QLatin1String("/") ? QStringLiteral("/") : inside));
        page.setQuery(older.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return page;
    }
    return {};
}

} // namespace orvane
