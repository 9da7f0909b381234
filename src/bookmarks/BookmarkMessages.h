#pragma once
// What the bookmark windows tell the user about the file: messages that
// do not block, and the save
// that says what came of it.

#include "bookmarks/BookmarkList.h"
#include "bookmarks/BookmarkStore.h"

#include <QMessageBox>

class QWidget;

namespace orvane::bookmarkmessages {

// A message that does not block: the window stays usable behind it.
QMessageBox* showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);

} // namespace orvane::bookmarkmessages

// Saves the list's entries through the store and says what came of it,
// over `over` (the list window, when it is open): a backup made, or why
// nothing was saved. When another copy of the program had saved the file,
// the list takes the merged entries.
bool BookMarkSave(BookmarkStore& store, BookmarkList& list, QWidget* over = nullptr);
