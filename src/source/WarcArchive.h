#pragma once
// WARC files as a page source: the archive source over a server of our
// own that reads them (WarcServer), the newest capture of each address
// unless a date is asked for.

#include "source/WarcServer.h"
#include "source/WebArchive.h"

#include <memory>

namespace orvane {

class WarcArchive : public WebArchive {
public:
    // The date when none is asked for: the newest capture is the nearest.
    static inline const QString kNewest = QStringLiteral("99991231");

    WarcArchive(std::shared_ptr<WarcServer> server, const QString& date);

    QString caption(const QString& captured) const override;
    // The archive's contents: its hosts and their pages, the first nine on
    // dial keys.
    QUrl startPage() const override { return m_files->root(); }
    // The files as the user sees and keeps them: the first file's (or
    // folder's) file:// address. A page of it is kept as that address in
    // the Wayback Machine's form, file:///…/site.warc.gz/web/DATE/ADDRESS,
    // and its contents as the file's own address.
    QUrl fileAddress() const;
    bool isServer(const QUrl& server) const override;
    QUrl requestFor(const QUrl& original) const override;
    QUrl shownAddress(const QUrl& request) const override;
    SourcedAddress answered(const QUrl& fetched) const override;
    QString bookmarkAddress(const QUrl& original, const QString& captured) const override;
    // The same files, their server kept running.
    std::unique_ptr<WebArchive> atDate(const QString& date) const override;

private:
    std::shared_ptr<WarcServer> m_files;
};

} // namespace orvane
