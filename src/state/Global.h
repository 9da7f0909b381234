#pragma once
// The program's shared state, one instance for the whole run. The page
// converter's part (link bases, access keys, link mode) is inherited from
// PageState so that the converter can work on it directly.

#include "core/PageConverter.h"

#include <QString>
#include <QVariant>

struct BookmarkEntry {
    QString url;
    QString title;
};

struct GlobalState : orvane::PageState {
    short WatchNavigate = 1;
    short PushHistory = 1;
    QString CurrentUrl;
    QVariant SizeMode;
    QVariant BookMarkMode;
    QVariant EditMode;
    BookmarkEntry SelectedNode;
    QVariant SelectedIndex;
};

extern GlobalState Global;
