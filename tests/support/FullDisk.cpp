/*
 * Mounts a small tmpfs under a scratch folder in the constructor, and records in m_error why when
 * the folder or the mount fails. The destructor unmounts it. Files go on it through put while
 * there is room. fill or fillLeaving then append zeros to one filler file until no space is left,
 * or until about a given amount remains. makeRoom deletes that filler, and freeBytes reads the
 * space an ordinary write may still use.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orvane::test {

namespace {

// fill and fillLeaving both append to this one file, so their space adds up, and makeRoom frees
// all of it with one remove.
const char* const kFiller = ".filler";

} // namespace

FullDisk::FullDisk(int kilobytes)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no scratch folder");
        return;
    }
    m_mountPoint = m_dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(m_mountPoint);
    // With the default 64 this gives "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount(
            "tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_error = QStringLiteral("cannot mount a %1 KB tmpfs here (%2)")
                      .arg(kilobytes)
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // Detached, so that a program still working in it cannot keep it mounted.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

QString FullDisk::filePath(const QString& name) const
{
    return QDir(m_mountPoint).filePath(name);
}

bool FullDisk::put(const QString& name, const QByteArray& bytes)
{
    QFile file(filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.flush();
}

bool FullDisk::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QString::fromLatin1(kFiller))).constData(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Big pieces first, then smaller ones down to single bytes: the last
    // page of the filler takes what is left of it too.
    static const char zeros[4096] = {};
    // Piece sizes go 4096, 2048, and so on down to 1, each written until a write comes up short;
    // halving 1 gives 0, which ends the loop.
    for (size_t piece = sizeof zeros; piece > 0; piece /= 2) {
        while (::write(fd, zeros, piece) == ssize_t(piece)) {}
    }
    ::close(fd);
    return freeBytes() == 0;
}

bool FullDisk::fillLeaving(qint64 leave)
{
    // statvfs failing gives -1 here, so with a non-negative leave the take is negative and the
    // call fails.
    const qint64 take = freeBytes() - leave;
    if (take < 0)
        return false;
    const int fd = ::open(QFile::encodeName(filePath(QString::fromLatin1(kFiller))).constData(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char zeros[4096] = {};
    // Writes at most one zero buffer at a time and stops early on an error or a full disk.
    for (qint64 left = take; left > 0;) {
        const ssize_t wrote = ::write(fd, zeros, size_t(std::min<qint64>(left, sizeof zeros)));
        if (wrote <= 0)
            break;
        left -= wrote;
    }
    ::close(fd);
    const qint64 left = freeBytes();
    // Accepts a page either side: leave 10000 passes with anything from 5904 to 14096 bytes free.
    return left >= leave - 4096 && left <= leave + 4096;
}

void FullDisk::makeRoom()
{
    QFile::remove(filePath(QString::fromLatin1(kFiller)));
}

qint64 FullDisk::freeBytes() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(m_mountPoint).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks free to unprivileged writers, in units of f_frsize bytes.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

} // namespace orvane::test
