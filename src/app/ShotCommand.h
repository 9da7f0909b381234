#pragma once
// `orvane shot`: one page through the whole pipeline with no window on
// screen, saved as a picture of the handset screen.

#include "app/SourceOptions.h"
#include "platform/Translations.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HandsetModel;

namespace orvane {

class ShotCommand {
    ORVANE_DECLARE_TR_FUNCTIONS(ShotCommand)

public:
    // Reads the words after "shot". Returns the exit status when the command
    // ends there (--help or a bad command line); needs no application object.
    std::optional<int> parse(const QStringList& words);

    // Before the application object exists: the off-screen platform and the
    // web engine's flags for running without a display (or as root).
    static void prepareEnvironment();

    // Takes the picture; needs the QApplication. Returns the exit status.
    int run() const;

private:
    // The handset's own dot screen, no web engine: one picture per address.
    int runHandset() const;

    QString m_address;
    QStringList m_addresses;
    bool m_handset = false;
    bool m_wholePage = false;
    QString m_out;
    const HandsetModel* m_model = nullptr;
    SourceOptions m_sourceOptions;
};

} // namespace orvane
