#pragma once
// --archive DATE and --archive-server URL, as every command takes them:
// pages (and pictures) from a web archive at a date instead of the live web.

#include "core/Expected.h"
#include "source/PageSource.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QCommandLineParser;

namespace orvane {

class SourceOptions {
public:
    // The lines the commands' help gives them.
    static constexpr const char* kHelp
        = "  --archive DATE  pages and pictures from the web archive at DATE (YYYY, YYYYMM or\n"
          "             YYYYMMDD), the nearest capture taken\n"
          "  --archive-server URL  the archive's address (default https://web.archive.org;\n"
          "             any archive with the Wayback Machine's interface)\n";

    QList<QCommandLineOption> options() const { return {m_archive, m_server}; }
    // Reads them from a parsed command line; why not, when they make no sense.
    Expected<void, QString> read(const QCommandLineParser& parser);

    QString date() const { return m_date; }
    QUrl server() const { return m_serverUrl; }
    // The source asked for: the archive, or null for the live web.
    std::unique_ptr<PageSource> source() const;

private:
    QCommandLineOption m_archive {QStringLiteral("archive"), {}, QStringLiteral("DATE")};
    QCommandLineOption m_server {QStringLiteral("archive-server"), {}, QStringLiteral("URL")};
    QString m_date;
    QUrl m_serverUrl;
};

} // namespace orvane
