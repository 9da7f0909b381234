#pragma once
// The bookmark file "bookmark.dat" in the current directory, as the windows
// see it: entries in Unicode, saved whole and atomically, and a backup of
// the former file before a save would drop lines the list could not show.
// It tells the user nothing itself: each operation returns what came of it
// and the windows say so.

#include "core/Expected.h"
#include "state/Global.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class BookmarkStore {
public:
    static inline const QString kFileName = QStringLiteral("bookmark.dat");
    static inline const QString kCaption = QStringLiteral("ﾌﾞｯｸﾏｰｸ");

    // The file's path, absolute, in the current directory.
    static QString filePath();

    struct Loaded {
        QList<BookmarkEntry> entries;
        // Lines the list could not show (a repeated URL or no URL), and lines
        // whose bytes would not be written back the same (not Shift-JIS).
        int notLoaded = 0;
        int altered = 0;
    };

    // Reads the file whole and closes it; an absent file is an empty list.
    // Remembers whether the next save of this file must first keep a copy
    // of it. Fails with the system's reason when the file cannot be read.
    orvane::Expected<Loaded, QString> load();

    // A copy of the former file, made before a save that would drop lines
    // the list does not show, and what those lines were.
    struct Backup {
        QString path;
        int notLoaded = 0;
        int altered = 0;
        bool unreadable = false; // the file could not be read at all
    };

    struct Saved {
        // What the file holds now: the list given, or, when another copy of
        // the program saved the file meanwhile, its list with this change.
        QList<BookmarkEntry> entries;
        bool merged = false;
        std::optional<Backup> backup;
    };

    struct SaveFailure {
        enum class Kind {
            Busy, // another copy holds the file's lock
            NotALock, // something else (a folder, a device) sits where the lock goes
            NotBackedUp, // the former file needed a copy that could not be made
            NotWritten, // the file could not be written
        };
        Kind kind;
        QString reason; // the system's words, for NotBackedUp and NotWritten; NotALock: the lock's path
        // A backup made before the write failed.
        std::optional<Backup> backup;
    };

    // Writes the entries over the file, atomically: a failed save leaves the
    // former file whole. Before the first save that would drop lines not
    // shown, the former file is copied beside it.
    orvane::Expected<Saved, SaveFailure> save(const QList<BookmarkEntry>& entries);

    // Characters with a Shift-JIS twin that looks the same are given the
    // twin, so a title typed with the one still saves.
    static QString storable(const QString& text);

    // Whether the entry can go into the file, and why not. Expects
    // storable() text.
    static orvane::Expected<void, QString> check(const BookmarkEntry& entry);

private:
    // What the last load of a file found that a save would throw away.
    struct Keep {
        QString path;
        int notLoaded = 0;
        int altered = 0;
        bool unreadable = false; // an existing file we could not read
        bool needed() const { return notLoaded > 0 || altered > 0 || unreadable; }
    };
    // The file as this store last read or wrote it: another copy's save
    // since then shows as different bytes.
    struct Known {
        QString path;
        bool known = false;
        QByteArray bytes;
        QList<BookmarkEntry> entries;
    };

    Keep m_keep;
    Known m_known;
};
