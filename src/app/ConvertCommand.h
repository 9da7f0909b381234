#pragma once
// `orvane convert`: one page through the converter, without a window.

#include "app/SourceOptions.h"
#include "platform/Translations.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HandsetModel;

namespace orvane {

class ConvertCommand {
    ORVANE_DECLARE_TR_FUNCTIONS(ConvertCommand)

public:
    // Reads the words after "convert". Returns the exit status when the
    // command ends there (--help or a bad command line); needs no
    // application object.
    std::optional<int> parse(const QStringList& words);

    // Converts the page; needs a QCoreApplication. Returns the exit status.
    int run() const;

private:
    QString m_source;
    QString m_pageUrl;
    QString m_lastLink;
    QString m_out;
    const HandsetModel* m_model = nullptr;
    SourceOptions m_sourceOptions;
    bool m_json = false;
};

} // namespace orvane
