#pragma once
// The bookmarks as the list window holds them: entries in order, one per
// URL. Adding, editing and removing go through here and say what came of
// them; the windows show the list and tell the user.

#include "state/Global.h"

#include <QList>
#include <QObject>
#include <QString>

class BookmarkList : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,
        AlreadyThere, // an entry with that URL is in the list
        AnotherHasIt, // an edit gave the URL of another entry
    };

    explicit BookmarkList(const QList<BookmarkEntry>& entries = {}, QObject* parent = nullptr);

    const QList<BookmarkEntry>& entries() const { return m_entries; }
    bool contains(const QString& url) const { return indexOf(url) >= 0; }

    // Holds these entries instead, as the file has them.
    void replace(const QList<BookmarkEntry>& entries);
    // Appends the entry, unless its URL is in the list.
    Outcome add(const BookmarkEntry& entry);
    // The entry with `url` becomes `entry`, moved to the end. If it has gone
    // meanwhile, `entry` is added instead of being thrown away.
    Outcome edit(const QString& url, const BookmarkEntry& entry);
    // False when no entry has the URL.
    bool remove(const QString& url);

signals:
    // After any change; an edit names the URL it changed from and to, so
    // that a selection can follow the entry.
    void changed(const QString& renamedFrom, const QString& renamedTo);

private:
    qsizetype indexOf(const QString& url) const;

    QList<BookmarkEntry> m_entries;
};
