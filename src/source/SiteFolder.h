#pragma once
// A folder on disk served as a site's root on 127.0.0.1, so that its
// root-relative links, pictures and GET forms behave as on the web server.
// Its address stays the same from run to run while its port is free, so
// bookmarks and history of its pages keep working. Only files inside the
// folder are ever served.

#include "core/Expected.h"
#include "source/PageSource.h"

#include <QObject>
#include <QString>

#include <memory>

class QHttpServer;

namespace orvane {

class SiteFolder : public QObject, public PageSource {
    Q_OBJECT
public:
    // Starts serving the folder; fails with the reason.
    static Expected<std::unique_ptr<SiteFolder>, QString> open(const QString& folder);
    ~SiteFolder() override;

    QString folder() const { return m_root; }
    // The site's root, "http://127.0.0.1:PORT/".
    QUrl root() const;

    QUrl requestFor(const QUrl& original) const override { return original; }
    SourcedAddress answered(const QUrl& fetched) const override { return {fetched, {}}; }
    QString caption(const QString&) const override;
    QString whyMissing(const QUrl& original) const override;

    // The port a folder is served on when it is free: the same every run.
    static quint16 preferredPort(const QString& canonicalFolder);

private:
    explicit SiteFolder(const QString& root);
    // The file for a request's path, or empty when the folder has none.
    QString fileFor(const QString& path) const;

    QString m_root; // canonical
    QHttpServer* m_server;
    quint16 m_port = 0;
};

} // namespace orvane
