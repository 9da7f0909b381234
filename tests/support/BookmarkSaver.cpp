// Saves two bookmark lists in turn, for ever, into bookmark.dat in the
// current directory, so that a test can kill it in the middle of a save and
// look at what is left. Prints "saving" once both lists have been saved.
//
//     bookmark_saver [ENTRIES]

#include "bookmarks/BookmarkMessages.h"
#include "bookmarks/BookmarkStore.h"
#include "support/BookmarkSaverLists.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A failed save puts up a message box, which needs the widgets.
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const QList<BookmarkEntry> a = orvane::test::saverList('A', count);
    const QList<BookmarkEntry> b = orvane::test::saverList('B', count);
    BookmarkStore store;
    for (bool first = true;; first = false) {
        // Each save gives its whole list afresh, whatever the one before merged.
        BookmarkList listA(a);
        BookmarkList listB(b);
        if (!BookMarkSave(store, listA) || !BookMarkSave(store, listB)) {
            std::fputs("save failed\n", stderr);
            return 1;
        }
        if (first) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
