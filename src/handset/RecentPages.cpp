/*
 * Keeps the last-visited pages in the settings under numbered keys. The constructor reads slots 1
 * to kKept once, skipping blank and repeated addresses. afterVisit works out the new list without
 * side effects, and remember adopts and saves that list only when it differs from the one held.
 */
#include "handset/RecentPages.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

QString addressKey(int n)
{
    return QStringLiteral("Recent%1").arg(n);
}

QString titleKey(int n)
{
    return QStringLiteral("RecentTitle%1").arg(n);
}

} // namespace

RecentPages::RecentPages()
{
    using namespace orvane::settings;
    for (int n = 1; n <= kKept; ++n) {
        Page page {GetSetting(kApplication, kSection, addressKey(n), {}).trimmed(),
            GetSetting(kApplication, kSection, titleKey(n), {})};
        // A hand-edited file may leave gaps or repeats.
        const bool listed = std::any_of(
            m_pages.cbegin(), m_pages.cend(), [&page](const Page& kept) { return kept.address == page.address; });
        if (!page.address.isEmpty() && !listed)
            m_pages.append(page);
    }
}

QList<RecentPages::Page> RecentPages::afterVisit(QList<Page> pages, const Page& page)
{
    // Matches on address alone, so a revisit under a new title replaces the old entry. For
    // example, [A, B, C] visiting B gives [B, A, C].
    pages.removeIf([&page](const Page& kept) { return kept.address == page.address; });
    pages.prepend(page);
    while (pages.size() > kKept)
        pages.removeLast();
    return pages;
}

void RecentPages::remember(const Page& page)
{
    using namespace orvane::settings;
    const QList<Page> pages = afterVisit(m_pages, page);
    const auto same = [](const Page& a, const Page& b) { return a.address == b.address && a.title == b.title; };
    // Compares length and each address and title, so a change of title alone still counts as a
    // change and is saved.
    if (std::equal(m_pages.cbegin(), m_pages.cend(), pages.cbegin(), pages.cend(), same))
        return; // the page visited again, first already
    m_pages = pages;
    QList<std::pair<QString, QString>> values;
    // Writes every one of the kKept slots and blanks those past the list's end, so a shorter list
    // leaves no stale entries behind.
    for (int n = 1; n <= kKept; ++n) {
        const Page kept = n <= m_pages.size() ? m_pages[n - 1] : Page {};
        values.append({addressKey(n), kept.address});
        values.append({titleKey(n), kept.title});
    }
    SaveSettings(kApplication, kSection, values);
}
