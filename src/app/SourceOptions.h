#pragma once
// --archive DATE and --archive-server URL, as every command takes them:
// pages (and pictures) from a web archive at a date instead of the live web.

#include "core/Expected.h"
#include "platform/Translations.h"
#include "source/PageSource.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QCommandLineParser;

namespace orvane {

class SourceOptions {
    ORVANE_DECLARE_TR_FUNCTIONS(SourceOptions)

public:
    // The lines the commands' help gives them.
    static constexpr const char* kHelp
        = "  --archive DATE  pages and pictures from the web archive at DATE (YYYY, YYYYMM or\n"
          "             YYYYMMDD), the nearest capture taken\n"
          "  --archive-server URL  the archive's address (default https://web.archive.org;\n"
          "             any archive with the Wayback Machine's interface)\n"
          "  --warc FILE pages and pictures from WARC files (.warc, .warc.gz, or a folder\n"
          "             of them; give it again for more), the newest capture unless\n"
          "             --archive gives a date\n";

    QList<QCommandLineOption> options() const { return {m_archive, m_server, m_warc}; }
    // Reads them from a parsed command line; why not, when they make no sense.
    Expected<void, QString> read(const QCommandLineParser& parser);

    // The WARC files named relative to startFolder, made absolute: read
    // later, from wherever the program works then.
    void takeFilesFrom(const QString& startFolder);

    QString date() const { return m_date; }
    QUrl server() const { return m_serverUrl; }
    QStringList warcFiles() const { return m_warcFiles; }
    // The source asked for: the archive or the WARC files (indexed first
    // when need be), or null for the live web; why not, when the files
    // cannot be opened.
    Expected<std::unique_ptr<PageSource>, QString> source() const;

private:
    QCommandLineOption m_archive {QStringLiteral("archive"), {}, QStringLiteral("DATE")};
    QCommandLineOption m_server {QStringLiteral("archive-server"), {}, QStringLiteral("URL")};
    QCommandLineOption m_warc {QStringLiteral("warc"), {}, QStringLiteral("FILE")};
    QStringList m_warcFiles;
    QString m_date;
    QUrl m_serverUrl;
};

} // namespace orvane
