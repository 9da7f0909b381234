#pragma once
// Addresses in the Wayback Machine's form, shared by the archives that
// serve it (pywb and others): SERVER/web/TIMESTAMP[FLAGS_]/ORIGINAL.

#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

struct WaybackAddress {
    QUrl server; // scheme, host and port, with any path before "/web/"
    QString timestamp; // 4 to 14 digits: YYYY[MM[DD[hh[mm[ss]]]]]
    QUrl original;

    // An address in that form, or nullopt.
    static std::optional<WaybackAddress> parse(const QUrl& address);
    // Whether the text is a date the archive takes (YYYY, YYYYMM, YYYYMMDD,
    // or a whole time stamp).
    static bool isTimestamp(const QString& text);

    // The raw form: the original bytes, no banner, no rewritten links.
    QUrl raw() const;
    // The form a person opens in a browser, and a bookmark keeps.
    QUrl replay() const;
};

// The date of a time stamp as the window says it: "2001年6月5日", "2001年6月",
// "2001年".
QString timestampDate(const QString& timestamp);

} // namespace orvane
