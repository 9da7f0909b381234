/*
 * Maps random host IDs to the servers registered under them, in one process-wide registry behind a
 * mutex. add() makes a fresh host for a server, and remove() takes the server out of every host,
 * erasing hosts left empty. respond() finds the host's list and asks its newest server, all while
 * holding the lock, so a server cannot be removed in the middle of an answer.
 */
#include "source/LocalSources.h"

#include "source/LocalServer.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace orvane {

namespace {

struct Registry {
    QMutex lock;
    QHash<QString, QList<const LocalServer*>> byHost; // the newest last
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
        host.clear();
        for (int k = 0; k < 2; ++k)
            host += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    } while (r.byHost.contains(host));
    r.byHost[host].append(server);
    return QUrl(QStringLiteral("%1://%2/").arg(kScheme, host));
}

void LocalSources::remove(const LocalServer* server)
{
    Registry& r = registry();
    const QMutexLocker locked(&r.lock);
    for (auto it = r.byHost.begin(); it != r.byHost.end();) {
        it->removeAll(server);
        if (it->isEmpty())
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
    // Lowercased to match the lowercase hex hosts that add() makes.
    const QList<const LocalServer*> servers = r.byHost.value(address.host().toLower());
    if (servers.isEmpty())
        return std::nullopt;
    return servers.last()->respond(address);
}

} // namespace orvane
