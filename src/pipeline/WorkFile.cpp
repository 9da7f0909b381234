/*
 * Finds the work file in the current directory and tells whether a URL from the view points at it.
 * Both file URLs and plain absolute paths are accepted.
 */
#include "pipeline/WorkFile.h"

#include <QDir>
#include <QUrl>

namespace orvane {

QString workFilePath()
{
    return QDir::current().absoluteFilePath(QString::fromLatin1(kWorkFileName));
}

bool isWorkFileUrl(const QString& url, const QString& workPath)
{
    const QUrl parsed(url);
    QString local;
    if (parsed.isLocalFile())
        local = parsed.toLocalFile();
    else if (QDir::isAbsolutePath(url))
        local = url;
    else
        return false;
    // Both sides go through cleanPath, so "dir/./work.htm" matches "dir/work.htm". A relative path
    // or a non-file URL such as http never matches.
    return QDir::cleanPath(local).compare(QDir::cleanPath(workPath), Qt::CaseInsensitive) == 0;
}

} // namespace orvane
