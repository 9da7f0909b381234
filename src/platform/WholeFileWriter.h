#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file beside
// it, every write is checked, the data is flushed to the disk (unless the
// file is a scratch one), and only then is the temporary file renamed over
// the old one. Any failure (a full disk among them) leaves the old file as it
// was and no temporary file behind.
//
// QSaveFile is not used: it buffers small writes, and a flush that failed
// for want of room still let its commit() rename an empty file over the old.

#include "core/Expected.h"

#include <QByteArrayView>
#include <QString>

namespace orvane {

class WholeFileWriter {
public:
    // What a symbolic link in the file's place means.
    enum class Link {
        Replace, // our own file: the link itself is replaced, its target left alone
        Follow, // a link the user made: the file it leads to is written, the link stays
    };
    // What a folder that takes no new file (so no temporary beside the
    // file) means for a file in it that may itself be written.
    enum class InPlace {
        Never, // the write fails
        WhenFolderRefuses, // the file's own bytes are overwritten, then it is cut to length
    };

    // Whether the bytes must be on the disk before the file takes its name.
    enum class Sync {
        ToDisk, // the user's files: a crash right after a save must not leave an empty file
        // A scratch file made anew for every use (the work file): whole for
        // its readers, but not kept through a crash.
        Never,
    };

    explicit WholeFileWriter(
        QString path, Link link = Link::Replace, InPlace inPlace = InPlace::Never, Sync sync = Sync::ToDisk);

    // Puts bytes in place of the file; the reason when it could not.
    Expected<void, QString> write(QByteArrayView bytes) const;

private:
    Expected<void, QString> replace(QByteArrayView bytes) const;

    QString m_path;
    Link m_link;
    InPlace m_inPlace;
    Sync m_sync;
};

} // namespace orvane
