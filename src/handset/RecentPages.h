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

    // The list as kept in the settings, read once.
    RecentPages();

    const QList<Page>& pages() const { return m_pages; }
    // Puts the page first (dropping an older visit of it and the oldest
    // beyond kKept), and keeps the list in the settings when it changed.
    void remember(const Page& page);
    // The list after visiting page, from the list before.
    static QList<Page> afterVisit(QList<Page> pages, const Page& page);

private:
    QList<Page> m_pages;
};
