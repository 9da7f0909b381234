#pragma once
// The two bookmark lists the saver tool writes in turn. Long enough that a
// save takes a while, with Japanese titles, and of different lengths so
// that a file cut short, or made of both, can never pass for either.

#include "state/Global.h"

#include <QList>
#include <QString>

namespace orvane::test {

inline QList<BookmarkEntry> saverList(char which, int count)
{
    QList<BookmarkEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (which == 'A')
            entries.append(
                {QStringLiteral("http://a.example/i/page%1.html").arg(i), QStringLiteral("ページ A その%1").arg(i)});
        else
            entries.append({QStringLiteral("http://b.example/menu/%1/index.html?from=bookmark").arg(i),
                QStringLiteral("ブックマーク B の第%1項").arg(i)});
    }
    return entries;
}

} // namespace orvane::test
