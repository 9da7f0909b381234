#include "WorkFile.h"

#include <QDir>
#include <QSaveFile>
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
    return QDir::cleanPath(local).compare(QDir::cleanPath(workPath), Qt::CaseInsensitive) == 0;
}

std::optional<QString> writeWholeFile(const QString& path, std::string_view bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace orvane
