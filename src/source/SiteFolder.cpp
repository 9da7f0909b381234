#include "source/SiteFolder.h"

#include "core/PageLimit.h"
#include "source/LocalSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

QByteArray mimeTypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Pages are always labelled Shift_JIS, whatever their bytes.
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

// A dotfile or a dot folder (.ssh, .git, .htpasswd) is no page of a site.
bool namesHiddenFile(const QString& inside)
{
    // Every path component is checked, so "/a/.git/b" is refused as well as "/.htpasswd".
    for (const QString& part : inside.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

} // namespace

Expected<std::unique_ptr<SiteFolder>, QString> SiteFolder::open(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return Unexpected(QStringLiteral("%1 is not a folder").arg(folder));
    // The canonical path resolves links, so the prefix checks below compare real paths.
    return std::unique_ptr<SiteFolder>(new SiteFolder(info.canonicalFilePath()));
}

SiteFolder::SiteFolder(const QString& root)
    : m_root(root)
    , m_address(LocalSources::add(this))
{
}

SiteFolder::~SiteFolder()
{
    LocalSources::remove(this);
}

LocalAnswer SiteFolder::respond(const QUrl& address) const
{
    // The query of a GET form is the server's business; a folder has the page alone.
    const QString file = fileFor(address.path(QUrl::FullyDecoded));
    QFile content(file);
    // Nothing past the page limit is read: the fetch would refuse it anyway.
    if (file.isEmpty() || content.size() > kMaxPageBytes || !content.open(QIODevice::ReadOnly))
        return {404, "text/html", "<html><body>Not Found</body></html>", {}};
    // Reading one byte past the limit means a file that grew after the size check comes back
    // longer than the limit, not cut exactly at it.
    return {200, mimeTypeOf(file), content.read(kMaxPageBytes + 1), {}};
}

QUrl SiteFolder::shownRoot() const
{
    return QUrl::fromLocalFile(m_root + QLatin1Char('/'));
}

QUrl SiteFolder::requestFor(const QUrl& original) const
{
    if (!original.isLocalFile())
        return original;
    const QString path = QDir::cleanPath(original.toLocalFile());
    // Appending '/' keeps a sibling such as "/home/u/site2" out of "/home/u/site".
    if (path != m_root && !path.startsWith(m_root + QLatin1Char('/')))
        return original;
    QUrl request = m_address;
    QString inside = path.mid(m_root.size());
    // cleanPath drops a trailing slash, so it is restored here.
    if (original.path().endsWith(QLatin1Char('/')) && !inside.endsWith(QLatin1Char('/')))
        inside += QLatin1Char('/'); // a folder's index
    request.setPath(inside.isEmpty() ? QStringLiteral("/") : inside);
    request.setQuery(original.query(QUrl::FullyEncoded), QUrl::StrictMode);
    request.setFragment(original.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return request;
}

QUrl SiteFolder::shownAddress(const QUrl& request) const
{
    // Addresses of any other source pass through unchanged.
    if (request.scheme() != m_address.scheme() || request.host() != m_address.host())
        return request;
    // The leading "/" lets cleanPath remove ".." before the root is joined.
    const QString inside = QDir::cleanPath(QStringLiteral("/") + request.path(QUrl::FullyDecoded));
    QUrl shown = QUrl::fromLocalFile(m_root + (inside == QLatin1String("/") ? QString() : inside));
    if (request.path().endsWith(QLatin1Char('/')))
        shown.setPath(shown.path() + (shown.path().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")));
    shown.setQuery(request.query(QUrl::FullyEncoded), QUrl::StrictMode);
    shown.setFragment(request.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return shown;
}

QString SiteFolder::caption(const QString&) const
{
    return QStringLiteral("サイトフォルダ %1").arg(QDir::toNativeSeparators(m_root));
}

QString SiteFolder::whyMissing(const QUrl& original) const
{
    const QUrl asked = requestFor(original);
    // A vanished folder is reported as such, not as a missing page.
    if (!QFileInfo(m_root).isDir())
        return QStringLiteral("フォルダ %1 がありません").arg(QDir::toNativeSeparators(m_root));
    return QStringLiteral("フォルダ %1 に %2 はありません")
        .arg(QDir::toNativeSeparators(m_root), asked.path(QUrl::FullyDecoded));
}

QString SiteFolder::fileFor(const QString& path) const
{
    // ".." is taken away before the folder is joined; a link out of the
    // folder is found by where it really points.
    const QString inside = QDir::cleanPath(QStringLiteral("/") + path);
    if (namesHiddenFile(inside))
        return {};
    QFileInfo info(m_root + inside);
    if (info.isDir()) {
        // The first of these that exists is the folder's page; a folder with none of them gives
        // 404.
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
    // The real path is checked again for dot names, since a link inside the folder may point at a
    // hidden file.
    if (!real.startsWith(m_root + QLatin1Char('/')) || namesHiddenFile(real.mid(m_root.size())))
        return {};
    return real;
}

} // namespace orvane
