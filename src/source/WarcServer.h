#pragma once
// WARC files answered in-process in the Wayback Machine's forms, so that
// the archive source reads them as it reads any web archive:
// /web/<timestamp>[id_]/<address> answers with the capture nearest the
// time stamp (a redirect to it when it is not the one asked for), and
// /cdx/search/cdx lists the captures of an address (or, when it has none,
// of its host). Each file is indexed once into a CDXJ file, which is read
// mapped, by binary search: memory does not grow with the archive. The
// answers themselves are the core's (WarcReplay); this holds the files and
// speaks their addresses.

#include "core/Expected.h"
#include "core/WarcIndexer.h"
#include "core/WarcReplay.h"
#include "source/LocalServer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFile;

namespace orvane {

class WarcServer : public QObject, public LocalServer {
    Q_OBJECT
public:
    // Files, or folders of them (.warc and .warc.gz), as one archive. An
    // index missing or older than its file is made first; progress: the
    // file being indexed and the share done, 0 to 100.
    using Progress = std::function<void(const QString& file, int percent)>;
    static Expected<std::unique_ptr<WarcServer>, QString> open(const QStringList& files, const Progress& progress = {});
    // The indexing alone, for any thread: each file without a current index
    // gets one; open() then finds them made.
    static Expected<void, QString> indexWhereNeeded(const QStringList& files, const Progress& progress = {});
    ~WarcServer() override;

    // "orvane-source://ID/".
    QUrl root() const { return m_address; }
    // The archive's name for the window: its first file's, and how many more.
    QString name() const;
    // The first file or folder it was opened with, absolute: what its
    // pages' kept addresses name, to open it again.
    QString openedAs() const { return m_openedAs; }

    // Where the index of `archive` goes: beside it, or, when its folder
    // cannot be written, in the user's cache folder.
    static QString indexPathFor(const QString& archive);
    // The index of `archive` that is newer than it: beside it (whoever made
    // it), else ours in the cache folder; empty when there is none.
    static QString currentIndexFor(const QString& archive);
    // Maps an archive file, which must be a plain file; why not, when it
    // cannot be.
    static Expected<std::string_view, QString> mapArchive(QFile& file);
    // Indexes the archive's bytes into its index file (indexPathFor);
    // progress: the share done, 0 to 100.
    static Expected<WarcIndex, QString> writeIndex(
        const QString& archive, std::string_view bytes, const std::function<void(int)>& progress = {});

    // Another tool's index lines sorted into `to`, whole or not at all;
    // how many lines were left out as too long to be entries.
    static Expected<std::size_t, QString> sortIndex(const QString& from, std::string_view lines, const QString& to);

    LocalAnswer respond(const QUrl& address) const override;

private:
    struct Archive;

    WarcServer();
    // The start page: hosts and their pages with titles and dates.
    QByteArray contents() const;
    // The core's answer as ours; a redirect as an address of ours.
    LocalAnswer answered(const ReplayAnswer& answer, const QUrl& asked) const;

    std::vector<std::unique_ptr<Archive>> m_archives;
    std::unique_ptr<WarcReplay> m_replay; // over the archives' mapped bytes
    std::size_t m_skippedLines = 0; // of other tools' indexes, too long to be entries
    QUrl m_address;
    QString m_openedAs;
};

} // namespace orvane
