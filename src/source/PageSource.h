#pragma once
// Where pages come from: the live web, a web archive at a date, or a site
// folder served on this machine. Every request for a page (the page
// cycle's fetch) and for its pictures (the screen's requests) goes through
// the source in use; the address bar, history, keys, converter and page
// windows keep the site's own addresses, as the handset saw them.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>

namespace orvane {

// What came back for a request, in the site's own terms.
struct SourcedAddress {
    QUrl original; // the site's own address of what was answered
    QString captured; // the capture's time stamp (YYYYMMDDhhmmss), empty for the live web
};

class PageSource {
public:
    virtual ~PageSource() = default;

    // The address a request for the site's `original` goes to.
    virtual QUrl requestFor(const QUrl& original) const = 0;
    // The address the user sees and keeps for one of the source's own
    // (an "orvane-source:" address a converted page links to): one that
    // opens the same page in a later run.
    virtual QUrl shownAddress(const QUrl& request) const { return request; }
    // What an answer from `fetched` (the address after any redirects) was.
    virtual SourcedAddress answered(const QUrl& fetched) const = 0;
    // A page's bytes as they reach the converter, at most `limit` of them;
    // nullopt when they cannot be had within it (a broken or bomb-like
    // packing), which is told as such, never shown as the packed bytes.
    virtual std::optional<QByteArray> pageBytes(const QByteArray& body, std::size_t limit) const
    {
        Q_UNUSED(limit);
        return body;
    }
    // Whether a redirect of one of its requests to `to` may be followed: an
    // archive's captures lead only to its own captures.
    virtual bool keepsRedirect(const QUrl& to) const
    {
        Q_UNUSED(to);
        return true;
    }
    // Whether the screen's picture requests must be sent through requestFor.
    virtual bool servesPictures() const { return false; }
    // What the window's title says of it; empty for the live web.
    virtual QString caption(const QString& captured) const = 0;
    // An archive: a page it does not hold, or a refusal because it is busy,
    // is told of as the archive's answer, not shown as a page.
    virtual bool isArchive() const { return false; }
    // Where the archive lists its captures of `original` nearest the date.
    virtual QUrl capturesFor(const QUrl& original) const
    {
        Q_UNUSED(original);
        return {};
    }
    // Why a page the source answered with "not found" is not there, for the
    // error page; empty: the server's own page for it is shown, as a
    // browser shows it.
    virtual QString whyMissing(const QUrl& original) const
    {
        Q_UNUSED(original);
        return {};
    }
    // The page to show when none is asked for (an archive's contents);
    // empty when there is none.
    virtual QUrl startPage() const { return {}; }
    // The address to keep in a bookmark for a page of the site.
    virtual QString bookmarkAddress(const QUrl& original, const QString& captured) const
    {
        Q_UNUSED(captured);
        return original.toString();
    }
};

} // namespace orvane
