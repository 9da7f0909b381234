#include "platform/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Links in a chain followed at most, as the kernel does.
constexpr int kMaxLinks = 40;

QString reason(int error)
{
    return qt_error_string(error);
}

// The file a chain of links ends at; the path itself when it is no link.
// The end need not exist yet. The reason when the links go round in a loop.
Expected<QString, QString> followLinks(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at;
        at = QDir::cleanPath(info.symLinkTarget());
    }
    return Unexpected(reason(ELOOP));
}

bool writeAll(int fd, const char* data, qsizetype size, int* error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Over the file's own bytes: all the bytes written and flushed, then the
// file cut to their length. Only for an existing, writable file in a folder
// that refuses new files.
bool writeInPlace(const QString& path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isWritable() || QFileInfo(info.canonicalPath()).isWritable())
        return false;
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush() && file.resize(bytes.size())
        && ::fsync(file.handle()) == 0;
}

} // namespace

WholeFileWriter::WholeFileWriter(QString path, Link link, InPlace inPlace, Sync sync)
    : m_path(std::move(path))
    , m_link(link)
    , m_inPlace(inPlace)
    , m_sync(sync)
{
}

Expected<void, QString> WholeFileWriter::write(QByteArrayView bytes) const
{
    const Expected<void, QString> replaced = replace(bytes);
    if (!replaced && m_inPlace == InPlace::WhenFolderRefuses && writeInPlace(m_path, bytes))
        return {};
    return replaced;
}

Expected<void, QString> WholeFileWriter::replace(QByteArrayView bytes) const
{
    const Expected<QString, QString> followed = m_link == Link::Follow
        ? followLinks(m_path)
        : Expected<QString, QString>(QFileInfo(m_path).absoluteFilePath());
    if (!followed)
        return Unexpected(followed.error());
    const QString& target = *followed;
    const QByteArray targetName = QFile::encodeName(target);
    const QFileInfo targetInfo(target);

    // A file replaced keeps its permissions; a link replaced does not pass
    // on its target's.
    struct stat former {};
    const bool keepMode = ::lstat(targetName.constData(), &former) == 0 && S_ISREG(former.st_mode);

    int fd = -1;
    QByteArray temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(targetInfo.absolutePath() + QLatin1String("/.") + targetInfo.fileName()
            + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp"));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Unexpected(reason(errno));
    }
    if (fd < 0)
        return Unexpected(reason(EEXIST));

    int error = 0;
    bool ok = writeAll(fd, bytes.data(), bytes.size(), &error);
    if (ok && keepMode && ::fchmod(fd, former.st_mode & 07777) != 0) {
        error = errno;
        ok = false;
    }
    // Data on the disk before the name: a crash after the rename must not
    // leave an empty file behind. A full disk shows in the writes above.
    if (ok && m_sync == Sync::ToDisk && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.constData(), targetName.constData()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return Unexpected(reason(error));
    }
    return {};
}

} // namespace orvane
