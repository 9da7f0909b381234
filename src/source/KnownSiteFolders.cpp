/*
 * Keeps up to kKept site folders in the settings under the keys SiteFolder1 to SiteFolderN, the
 * latest first. all() reads them back cleaned, absolute and without repeats. remember() rewrites
 * the whole list with the new folder at its head. holding() picks the deepest listed folder around
 * a path, and olderPort() turns a folder's name into a port.
 */
#include "source/KnownSiteFolders.h"

#include "platform/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>

namespace orvane {

namespace {

QString folderKey(int n)
{
    return QStringLiteral("SiteFolder%1").arg(n);
}

} // namespace

QStringList KnownSiteFolders::all()
{
    using namespace settings;
    QStringList folders;
    for (int n = 1; n <= kKept; ++n) {
        const QString folder = QDir::cleanPath(GetSetting(kApplication, kSection, folderKey(n), {}).trimmed());
        // A hand-edited file may leave gaps, repeats or relative paths.
        if (!folder.isEmpty() && folder != QLatin1String(".") && QDir::isAbsolutePath(folder) && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void KnownSiteFolders::remember(const QString& folder)
{
    using namespace settings;
    QStringList folders = all();
    // Already first: nothing to rewrite.
    if (!folders.isEmpty() && folders.first() == folder)
        return;
    folders.removeAll(folder);
    folders.prepend(folder);
    QList<std::pair<QString, QString>> values;
    for (int n = 1; n <= kKept; ++n)
        values.append({folderKey(n), n <= folders.size() ? folders[n - 1] : QString()});
    SaveSettings(kApplication, kSection, values);
}

QString KnownSiteFolders::holding(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QString deepest;
    for (const QString& folder : all()) {
        // The added '/' keeps "/home/u/site2" from counting as inside "/home/u/site".
        const bool inside = clean == folder || clean.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
        if (inside && folder.size() > deepest.size())
            deepest = folder;
    }
    return deepest;
}

quint16 KnownSiteFolders::olderPort(const QString& folder)
{
    constexpr quint32 kFirstPort = 20000;
    constexpr quint32 kPorts = 30000;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
    // The first four bytes of the SHA-1 digest, read big-endian.
    const quint32 n = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
        | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    // The port falls in 20000 to 49999.
    return quint16(kFirstPort + n % kPorts);
}

} // namespace orvane
