#pragma once
// `orvane [ADDRESS]`: the window's own command line, with --help and
// --version answered before any window or display is needed.

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class WindowCommand {
public:
    // Reads the words after the program's name. Returns the exit status when
    // the program ends there (--help, --version or a bad command line).
    std::optional<int> parse(const QStringList& words);

    // The address to open at start, or an empty string.
    QString address() const { return m_address; }

private:
    QString m_address;
};

} // namespace orvane
