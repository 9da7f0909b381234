#include "source/LocalSources.h"

#include "source/LocalServer.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace orvane {

namespace {

struct Registry {
    QMutex lock;
    QHash<QString, const LocalServer*> byHost;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

QUrl LocalSources::add(const LocalServer* server)
{
    Registry& r = registry();
    const QMutexLocker locked(&r.lock);
    QString host;
    do {
        const quint64 id = QRandomGenerator::system()->generate64();
        host = QString::number(id, 16).rightJustified(16, QLatin1Char('0'));
    } while (r.byHost.contains(host));
    r.byHost.insert(host, server);
    return QUrl(QStringLiteral("%1://%2/").arg(kScheme, host));
}

void LocalSources::remove(const LocalServer* server)
{
    Registry& r = registry();
    const QMutexLocker locked(&r.lock);
    for (auto it = r.byHost.begin(); it != r.byHost.end();) {
        if (it.value() == server)
            it = r.byHost.erase(it);
        else
            ++it;
    }
}

bool LocalSources::isSourceAddress(const QUrl& address)
{
    return address.scheme().compare(kScheme, Qt::CaseInsensitive) == 0;
}

std::optional<LocalAnswer> LocalSources::respond(const QUrl& address)
{
    if (!isSourceAddress(address))
        return std::nullopt;
    Registry& r = registry();
    const QMutexLocker locked(&r.lock); // held while it answers: it cannot close meanwhile
    const LocalServer* server = r.byHost.value(address.host().toLower());
    if (!server)
        return std::nullopt;
    return server->respond(address);
}

} // namespace orvane
