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
    QUrl requestFor(const QUrl& original) const override;
    SourcedAddress answered(const QUrl& fetched) const override;
    // The same files, their server kept running.
    std::unique_ptr<WebArchive> atDate(const QString& date) const override;

private:
    std::shared_ptr<WarcServer> m_files;
};

} // namespace orvane
