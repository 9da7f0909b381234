#pragma once
// The pages visited last, newest first, each once, kept between runs in
// the settings: at most a screenful of the smallest model's screen.

#include <QList>
#include <QString>

class RecentPages {
public:
    static constexpr int kKept = 6;

    struct Page {
        QString address;
        QString title; // empty: the page had none
    };

    // As kept in the settings.
    static QList<Page> load();
    // Puts the page first (dropping an older visit of it and the oldest
    // beyond kKept) and keeps the list.
    static void remember(const Page& page);
    // The list after visiting page, from the list before.
    static QList<Page> afterVisit(QList<Page> pages, const Page& page);
};
