/*
 * Turns the --archive, --archive-server and --warc options into a page source. read checks how the
 * options combine and keeps the WARC paths, the date and the server. takeFilesFrom then makes
 * those paths absolute against a start folder. source builds a WARC archive when files were given,
 * a web archive when only a date was, and null otherwise; with WARC files the date picks the
 * capture.
 */
#include "app/SourceOptions.h"

#include "app/CommandLine.h"
#include "source/WarcArchive.h"
#include "source/WarcServer.h"
#include "source/WaybackAddress.h"
#include "source/WebArchive.h"

#include <QCommandLineParser>

namespace orvane {

Expected<void, QString> SourceOptions::read(const QCommandLineParser& parser)
{
    // The WARC list is taken before any check, so it is set even when read returns an error.
    m_warcFiles = parser.values(m_warc);
    // --warc with --archive is accepted (the date picks the capture); only --warc with
    // --archive-server is refused.
    if (!m_warcFiles.isEmpty() && parser.isSet(m_server))
        return Unexpected(tr("--archive-server and --warc name two archives: give one"));
    // Without --archive the date stays empty, so source() gives null unless WARC files were named.
    if (!parser.isSet(m_archive)) {
        if (parser.isSet(m_server))
            return Unexpected(tr("--archive-server needs --archive DATE"));
        return {};
    }
    const QString date = parser.value(m_archive);
    if (!WaybackAddress::isTimestamp(date))
        return Unexpected(tr("--archive takes a date as YYYY, YYYYMM or YYYYMMDD, not \"%1\"").arg(date));
    const QUrl server = parser.isSet(m_server) ? QUrl(parser.value(m_server)) : QUrl(WebArchive::kDefaultServer);
    if (!WebArchive::isServerAddress(server))
        return Unexpected(
            tr("--archive-server takes an http:// or https:// address, not \"%1\"").arg(parser.value(m_server)));
    // Date and server are stored only after every check passes, so a failed read leaves them as
    // they were.
    m_date = date;
    m_serverUrl = server;
    return {};
}

void SourceOptions::takeFilesFrom(const QString& startFolder)
{
    for (QString& file : m_warcFiles)
        file = commandline::pathFromStart(file, startFolder);
}

Expected<std::unique_ptr<PageSource>, QString> SourceOptions::source() const
{
    // WARC files win over the web archive even when a date was also given.
    if (!m_warcFiles.isEmpty()) {
        auto files = WarcServer::open(m_warcFiles);
        if (!files)
            return Unexpected(files.error());
        return std::unique_ptr<PageSource>(std::make_unique<WarcArchive>(std::move(*files), m_date));
    }
    // No files and no date is the live web: a null pointer, not an error.
    if (m_date.isEmpty())
        return std::unique_ptr<PageSource>();
    return std::unique_ptr<PageSource>(std::make_unique<WebArchive>(m_serverUrl, m_date));
}

} // namespace orvane
