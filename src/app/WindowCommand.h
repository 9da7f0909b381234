#pragma once
// `orvane [ADDRESS]`: the window's own command line, with --help and
// --version answered before any window or display is needed.

#include "app/SourceOptions.h"
#include "core/Expected.h"
#include "platform/Translations.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace orvane {

class WindowCommand {
    ORVANE_DECLARE_TR_FUNCTIONS(WindowCommand)

public:
    // Reads the words after the program's name. Returns the exit status when
    // the program ends there (--help, --version or a bad command line).
    std::optional<int> parse(const QStringList& words);

    // The address to open at start, or an empty string.
    QString address() const { return m_address; }
    // Whether to work in the user's own orvane folder (as the desktop menu
    // starts it) rather than the current directory.
    bool inDataFolder() const { return m_inDataFolder; }
    // The source asked for (--archive, --warc), or null for the live web.
    const SourceOptions& sourceOptions() const { return m_sourceOptions; }

    // $XDG_DATA_HOME/orvane, or ~/.local/share/orvane.
    static QString userDataFolder();
    // Makes that folder (and its gif/) if need be and works in it from now
    // on; fails with the reason when it cannot.
    static Expected<void, QString> enterDataFolder();

private:
    QString m_address;
    bool m_inDataFolder = false;
    SourceOptions m_sourceOptions;
};

} // namespace orvane
