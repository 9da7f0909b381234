/*
 * Looks a name up in a fixed list of data folders and returns the first existing match of the
 * wanted kind, as a cleaned absolute path.
 */
#include "platform/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvane::installeddata {

namespace {

QString find(const QString& name, bool wantFolder)
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    // The share folder beside the executable is tried first. The source data folder is a candidate
    // only when the build defines ORVANE_SOURCE_DATA_DIR.
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("../share/orvane/") + name),
#ifdef ORVANE_SOURCE_DATA_DIR
        QDir(QStringLiteral(ORVANE_SOURCE_DATA_DIR)).filePath(name),
#endif
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // A file where a folder is wanted, or the reverse, is skipped, not returned.
        if (wantFolder ? info.isDir() : info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

} // namespace

QString file(const QString& name)
{
    return find(name, false);
}

QString folder(const QString& name)
{
    return find(name, true);
}

} // namespace orvane::installeddata
