#pragma once
// A folder on disk as a site's root, answered in-process under an address
// of its own, so that its root-relative links, pictures and GET forms
// behave as on the web server. Only plain files inside the folder are ever
// answered, and none whose name (or folder's name) starts with a dot.

#include "core/Expected.h"
#include "source/LocalServer.h"
#include "source/PageSource.h"

#include <QString>

#include <memory>

namespace orvane {

class SiteFolder : public PageSource, public LocalServer {
public:
    // Opens the folder; fails with the reason.
    static Expected<std::unique_ptr<SiteFolder>, QString> open(const QString& folder);
    ~SiteFolder() override;
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    QString folder() const { return m_root; }
    // The site's root, "orvane-source://ID/": where its pages are asked for.
    QUrl root() const { return m_address; }
    // The site's root as the user sees and keeps it: the folder's file://
    // address, "file:///home/u/site/".
    QUrl shownRoot() const;

    // A file of the folder (file:///home/u/site/news.html) is asked for
    // under the site's root; other addresses as they are.
    QUrl requestFor(const QUrl& original) const override;
    QUrl shownAddress(const QUrl& request) const override;
    SourcedAddress answered(const QUrl& fetched) const override { return {fetched, {}}; }
    QString caption(const QString&) const override;
    QString whyMissing(const QUrl& original) const override;

    LocalAnswer respond(const QUrl& address) const override;

private:
    explicit SiteFolder(const QString& root);
    // The file for a request's path, or empty when the folder has none.
    QString fileFor(const QString& path) const;

    QString m_root; // canonical
    QUrl m_address;
};

} // namespace orvane
