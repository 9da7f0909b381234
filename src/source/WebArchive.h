#pragma once
// A web archive at a date (the Wayback Machine, or any archive with its
// interface): pages and pictures are asked for in the raw form at the date,
// the archive's redirect to its nearest capture is followed, and the
// capture's own date is the one told.

#include "source/PageSource.h"

namespace orvane {

class WebArchive : public PageSource {
public:
    static inline const QString kDefaultServer = QStringLiteral("https://web.archive.org");

    // Whether an address can be an archive's: http or https, with a host.
    static bool isServerAddress(const QUrl& server)
    {
        return server.isValid() && !server.host().isEmpty()
            && (server.scheme() == QLatin1String("http") || server.scheme() == QLatin1String("https"));
    }

    // date: YYYY, YYYYMM, YYYYMMDD or a whole time stamp.
    WebArchive(const QUrl& server, const QString& date);

    QUrl server() const { return m_server; }
    QString date() const { return m_date; }
    // Whether two addresses name one archive ("http://host/" and "http://host").
    static bool sameServer(const QUrl& a, const QUrl& b);
    // Whether `server` (of a Wayback address) names this archive.
    virtual bool isServer(const QUrl& server) const { return sameServer(server, m_server); }
    // The same archive at another date (a capture chosen from its list).
    virtual std::unique_ptr<WebArchive> atDate(const QString& date) const;

    QUrl requestFor(const QUrl& original) const override;
    SourcedAddress answered(const QUrl& fetched) const override;
    // A body the original server had compressed is kept so by the archive,
    // whatever its headers say: unpacked here.
    std::optional<QByteArray> pageBytes(const QByteArray& body, std::size_t limit) const override;
    bool keepsRedirect(const QUrl& to) const override;
    bool servesPictures() const override { return true; }
    QString caption(const QString& captured) const override;
    QString bookmarkAddress(const QUrl& original, const QString& captured) const override;

    // The archive's list of the captures of `original` nearest the date:
    // its CDX interface, as JSON.
    bool isArchive() const override { return true; }
    QUrl capturesFor(const QUrl& original) const override;

private:
    QUrl m_server;
    QString m_date;
};

} // namespace orvane
