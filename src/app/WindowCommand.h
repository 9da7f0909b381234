#pragma once
// `orvane [ADDRESS]`: the window's own command line, with --help and
// --version answered before any window or display is needed.

#include "core/Expected.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace orvane {

// --archive DATE and --archive-server URL, as every command takes them: the
// date and the archive's address, both empty when no archive is asked for,
// or why the words make no sense.
Expected<std::pair<QString, QUrl>, QString> archiveOptions(
    const QString& date, bool dateGiven, const QString& server, bool serverGiven);

class WindowCommand {
public:
    // Reads the words after the program's name. Returns the exit status when
    // the program ends there (--help, --version or a bad command line).
    std::optional<int> parse(const QStringList& words);

    // The address to open at start, or an empty string.
    QString address() const { return m_address; }
    // Whether to work in the user's own orvane folder (as the desktop menu
    // starts it) rather than the current directory.
    bool inDataFolder() const { return m_inDataFolder; }
    // --archive DATE: pages from a web archive at that date (empty: the
    // live web), and --archive-server URL, the archive's address.
    QString archiveDate() const { return m_archiveDate; }
    QUrl archiveServer() const { return m_archiveServer; }

    // $XDG_DATA_HOME/orvane, or ~/.local/share/orvane.
    static QString userDataFolder();
    // Makes that folder (and its gif/) if need be and works in it from now
    // on; fails with the reason when it cannot.
    static Expected<void, QString> enterDataFolder();

private:
    QString m_address;
    bool m_inDataFolder = false;
    QString m_archiveDate;
    QUrl m_archiveServer;
};

} // namespace orvane
