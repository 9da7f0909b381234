#pragma once
// `orvane index FILE...`: indexes WARC files for a terminal, with a
// progress line, into FILE.cdxj beside each (or into the user's cache
// folder where the archive's folder cannot be written).

#include "platform/Translations.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class IndexCommand {
    ORVANE_DECLARE_TR_FUNCTIONS(IndexCommand)

public:
    // Reads the words after "index". Returns the exit status when the
    // command ends there (--help or a bad command line).
    std::optional<int> parse(const QStringList& words);

    // Indexes each file; 0 when every one was indexed whole, 1 otherwise.
    int run() const;

private:
    QStringList m_files;
};

} // namespace orvane
