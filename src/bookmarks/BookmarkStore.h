#pragma once
// The bookmark file "bookmark.dat" in the current directory, as the windows
// see it: entries in Unicode, saved whole and atomically, and a backup of
// the former file before a save would drop lines the list could not show.

#include "state/Global.h"

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace BookmarkStore {

inline const QString kFileName = QStringLiteral("bookmark.dat");
inline const QString kCaption = QStringLiteral("ﾌﾞｯｸﾏｰｸ");

// The file's path, absolute, in the current directory.
QString filePath();

struct Loaded {
    QList<BookmarkEntry> entries;
    // Lines the list could not show (a repeated URL or no URL), and lines
    // whose bytes would not be written back the same (not Shift-JIS).
    int notLoaded = 0;
    int altered = 0;
    // Why the file could not be read; empty when it was read or is absent.
    QString error;
};

// Reads the file whole and closes it. Remembers whether the next save of
// this file must first keep a copy of it.
Loaded load();

// Characters with a Shift-JIS twin that looks the same are given the twin,
// so a title typed with the one still saves.
QString storable(const QString& text);

// Why the entry cannot go into the file, or empty if it can. Expects
// storable() text.
QString entryProblem(const BookmarkEntry& entry);

// A message that does not block: the window stays usable behind it.
QMessageBox* showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);

} // namespace BookmarkStore

// Writes the entries over the file, atomically: a failed save leaves the
// former file whole and says why. Before the first save that would drop
// lines not shown, the former file is copied beside it and the user is told.
bool BookMarkSave(const QList<BookmarkEntry>& entries);
