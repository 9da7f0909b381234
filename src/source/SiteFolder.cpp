#include "source/SiteFolder.h"

#include "core/PageLimit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace orvane {

namespace {

constexpr quint16 kFirstPort = 20000;
constexpr quint16 kPorts = 30000;
constexpr int kTries = 20; // ports tried after the preferred one is taken

QByteArray mimeTypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("chtml"))
        return "text/html; charset=Shift_JIS";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

} // namespace

quint16 SiteFolder::preferredPort(const QString& canonicalFolder)
{
    const QByteArray digest = QCryptographicHash::hash(canonicalFolder.toUtf8(), QCryptographicHash::Sha1);
    const quint32 n = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
        | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    return quint16(kFirstPort + n % kPorts);
}

Expected<std::unique_ptr<SiteFolder>, QString> SiteFolder::open(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return Unexpected(QStringLiteral("%1 is not a folder").arg(folder));
    std::unique_ptr<SiteFolder> site(new SiteFolder(info.canonicalFilePath()));
    const quint16 preferred = preferredPort(site->m_root);
    for (int k = 0; k <= kTries && !site->m_port; ++k)
        site->m_port = site->m_server->listen(
            QHostAddress::LocalHost, quint16(kFirstPort + (preferred - kFirstPort + k) % kPorts));
    if (!site->m_port)
        return Unexpected(QStringLiteral("no port free on 127.0.0.1 to serve %1").arg(folder));
    return site;
}

SiteFolder::SiteFolder(const QString& root)
    : m_root(root)
    , m_server(new QHttpServer(this))
{
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // The query of a GET form is the server's business; a folder has the page alone.
        const QString file = fileFor(request.url().path(QUrl::FullyDecoded));
        QFile content(file);
        // Nothing past the page limit is read: the fetch would refuse it anyway.
        if (file.isEmpty() || content.size() > kMaxPageBytes || !content.open(QIODevice::ReadOnly)) {
            responder.write(QByteArray("<html><body>Not Found</body></html>"), "text/html",
                QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        responder.write(content.readAll(), mimeTypeOf(file));
    });
}

SiteFolder::~SiteFolder() = default;

QUrl SiteFolder::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString SiteFolder::caption(const QString&) const
{
    return QStringLiteral("サイトフォルダ %1").arg(QDir::toNativeSeparators(m_root));
}

QString SiteFolder::whyMissing(const QUrl& original) const
{
    return QStringLiteral("フォルダ %1 に %2 はありません")
        .arg(QDir::toNativeSeparators(m_root), original.path(QUrl::FullyDecoded));
}

QString SiteFolder::fileFor(const QString& path) const
{
    // ".." is taken away before the folder is joined; a link out of the
    // folder is found by where it really points.
    const QString inside = QDir::cleanPath(QStringLiteral("/") + path);
    QFileInfo info(m_root + inside);
    if (info.isDir()) {
        for (const char* index : {"index.html", "index.htm", "index.chtml"}) {
            const QFileInfo page(QDir(info.filePath()).filePath(QLatin1String(index)));
            if (page.isFile()) {
                info = page;
                break;
            }
        }
    }
    if (!info.isFile())
        return {};
    const QString real = info.canonicalFilePath();
    if (!real.startsWith(m_root + QLatin1Char('/')))
        return {};
    return real;
}

} // namespace orvane
