#include "pipeline/LocalPageReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

FetchError openError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return fetchError(FetchFailure::NotFound);
    case EACCES:
    case EPERM:
        return fetchError(FetchFailure::AccessDenied);
    default:
        return fetchError(FetchFailure::Other, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

FetchResult LocalPageReader::readFile(const QString& path) const
{
    // Non-blocking, so that opening a pipe with no writer returns at once;
    // the kind of file is then asked of what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Unexpected(openError(errno));
    struct stat status {};
    FetchResult result;
    if (::fstat(fd, &status) != 0)
        result = Unexpected(openError(errno));
    else if (!S_ISREG(status.st_mode))
        result = Unexpected(fetchError(FetchFailure::NotRegularFile));
    else if (status.st_size > m_limit)
        result = Unexpected(fetchError(FetchFailure::TooLarge, {}, qint64(status.st_size)));
    else
        result = readDescriptor(fd);
    ::close(fd);
    return result;
}

FetchResult LocalPageReader::readStandardInput() const
{
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) == 0 && S_ISDIR(status.st_mode))
        return Unexpected(fetchError(FetchFailure::NotRegularFile));
    return readDescriptor(STDIN_FILENO);
}

FetchResult LocalPageReader::readDescriptor(int fd) const
{
    // A file may grow after its size was read: the count, not the size,
    // keeps the limit.
    QByteArray body;
    char block[64 * 1024];
    for (;;) {
        const qint64 room = m_limit + 1 - body.size();
        const ssize_t got = ::read(fd, block, std::size_t(std::min<qint64>(room, sizeof block)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard input set non-blocking by whoever gave it: wait for it.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            ::select(fd + 1, &readable, nullptr, nullptr, nullptr);
            continue;
        }
        if (got < 0)
            return Unexpected(openError(errno));
        if (got == 0)
            break;
        body.append(block, qsizetype(got));
        if (body.size() > m_limit)
            return Unexpected(fetchError(FetchFailure::TooLarge));
    }
    return FetchedPage {body, 0};
}

} // namespace orvane
