#pragma once
// `orvane check`: what a 501i would make of pages, without a window.

#include "app/SourceOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HandsetModel;

namespace orvane {

class CheckCommand {
public:
    // Reads the words after "check". Returns the exit status when the
    // command ends there (--help or a bad command line); needs no
    // application object.
    std::optional<int> parse(const QStringList& words);

    // Checks every page; needs a QCoreApplication. Returns 0 when no page
    // has an error, 1 when one has.
    int run() const;

private:
    QStringList m_sources;
    const HandsetModel* m_model = nullptr;
    SourceOptions m_sourceOptions;
    bool m_json = false;
};

} // namespace orvane
