/*
 * Holds bookmark entries in order, finding them by a linear scan for an exact URL. add and edit
 * keep each URL to one entry, while replace takes entries as given. Every change emits changed;
 * only an edit passes the old and new URLs.
 */
#include "bookmarks/BookmarkList.h"

BookmarkList::BookmarkList(const QList<BookmarkEntry>& entries, QObject* parent)
    : QObject(parent)
    , m_entries(entries)
{
}

qsizetype BookmarkList::indexOf(const QString& url) const
{
    // The first exact, case-sensitive match wins; -1 when none.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).url == url)
            return i;
    }
    return -1;
}

void BookmarkList::replace(const QList<BookmarkEntry>& entries)
{
    m_entries = entries;
    emit changed({}, {});
}

BookmarkList::Outcome BookmarkList::add(const BookmarkEntry& entry)
{
    if (contains(entry.url))
        return Outcome::AlreadyThere;
    m_entries.append(entry);
    emit changed({}, {});
    return Outcome::Done;
}

BookmarkList::Outcome BookmarkList::edit(const QString& url, const BookmarkEntry& entry)
{
    const qsizetype edited = indexOf(url);
    const qsizetype clash = indexOf(entry.url);
    // Keeping its own URL is no clash. When the edited entry has gone and another holds the new
    // URL, this answers AlreadyThere, as add would.
    if (clash >= 0 && clash != edited)
        return edited >= 0 ? Outcome::AnotherHasIt : Outcome::AlreadyThere;
    // Removing and appending moves the edited entry to the end; a vanished entry is simply
    // appended.
    if (edited >= 0)
        m_entries.removeAt(edited);
    m_entries.append(entry);
    emit changed(url, entry.url);
    return Outcome::Done;
}

bool BookmarkList::remove(const QString& url)
{
    const qsizetype at = indexOf(url);
    if (at < 0)
        return false;
    m_entries.removeAt(at);
    emit changed({}, {});
    return true;
}
