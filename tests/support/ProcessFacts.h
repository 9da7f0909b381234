#pragma once
// What the system says of a running process, for tests that judge the
// program as another process on the machine sees it: the TCP ports it
// (or any process it started) listens on, and the memory it holds.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace orvane::test {

// The process and every process it started, by their ids.
inline QList<qint64> processTree(qint64 root)
{
    QList<qint64> tree {root};
    for (qsizetype k = 0; k < tree.size(); ++k) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(tree[k]);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(QStringLiteral("%1/%2/children").arg(tasks, task));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& child : children.readAll().split(' ')) {
                if (const qint64 id = child.trimmed().toLongLong(); id > 0 && !tree.contains(id))
                    tree << id;
            }
        }
    }
    return tree;
}

// The TCP ports (IPv4 and IPv6) that the process or its children listen on.
inline QSet<int> listeningPorts(qint64 pid)
{
    QSet<QString> sockets; // inodes
    for (const qint64 id : processTree(pid)) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(id));
        // readlink's own text names a socket ("socket:[inode]").
        for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            const QByteArray path = QFile::encodeName(fds.filePath(name));
            char target[128] = {};
            const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
            const QString text = n > 0 ? QString::fromLatin1(target, int(n)) : QString();
            if (text.startsWith(QLatin1String("socket:[")))
                sockets << text.mid(8, text.size() - 9);
        }
    }
    QSet<int> ports;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        for (QByteArray line; !(line = file.readLine()).isEmpty();) {
            const QList<QByteArray> f = line.simplified().split(' ');
            // sl local_address rem_address st ... inode (the tenth field)
            if (f.size() < 10 || f[3] != "0A" || !sockets.contains(QString::fromLatin1(f[9])))
                continue;
            ports << f[1].mid(f[1].lastIndexOf(':') + 1).toInt(nullptr, 16);
        }
    }
    return ports;
}

// The memory the process holds now, in bytes (its resident set).
inline qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace orvane::test
