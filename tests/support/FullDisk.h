#pragma once
// A file system that is really full: a small tmpfs mounted for the life of
// the object, the files a test needs put on it first, then every free byte
// taken by a filler file. Mounting needs root (or CAP_SYS_ADMIN); where that
// is not allowed, error() says why and the test skips.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

class FullDisk {
public:
    explicit FullDisk(int kilobytes = 64);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when the file system is mounted; otherwise why not.
    QString error() const { return m_error; }
    QString path() const { return m_mountPoint; }
    QString filePath(const QString& name) const;

    // Writes a file on it while there is room.
    bool put(const QString& name, const QByteArray& bytes);
    // Takes every free byte; true when not one is left.
    bool fill();
    // Takes all but about `leave` bytes (whole pages of it), so that the
    // disk fills in the middle of a write; true when about that much is left.
    bool fillLeaving(qint64 leave);
    // Frees the space fill() took.
    void makeRoom();
    // Bytes still free for an ordinary write.
    qint64 freeBytes() const;

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_error;
    bool m_mounted = false;
};

} // namespace orvane::test
