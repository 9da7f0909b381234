#pragma once
// The page the screen opens on when no address is given, as the handset
// opened on its own menu: the bookmarks (the first nine on dial keys), the
// pages visited last, the bundled sample site, an archive at a date and
// the help. A page in i-mode HTML 1.0 like any other, in Shift-JIS.

#include "handset/RecentPages.h"
#include "state/Global.h"

#include <QByteArray>
#include <QList>
#include <QString>

class StartPage {
public:
    // Bookmarks listed on the page; the bookmark window has them all.
    static constexpr int kBookmarksListed = 20;

    // The entries that are not pages, as the page links them.
    static inline const QString kSample = QStringLiteral("orvane:sample");
    static inline const QString kArchive = QStringLiteral("orvane:archive");
    static inline const QString kHelp = QStringLiteral("orvane:help");
    static inline const QString kBookmarks = QStringLiteral("orvane:bookmarks");

    struct Content {
        QList<BookmarkEntry> bookmarks;
        QString bookmarksUnreadable; // why the bookmark file could not be read, if so
        QList<RecentPages::Page> recent;
        bool sample = false; // the sample site is installed
        QString source; // where pages come from, when not the live web
    };

    static QByteArray html(const Content& content);
};
