#pragma once
// `orvane check`: what a 501i would make of pages, without a window.

#include "app/SourceOptions.h"
#include "check/SiteCheck.h"
#include "platform/Translations.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HandsetModel;

namespace orvane {

struct CheckedPage;
struct Finding;

class CheckCommand {
    ORVANE_DECLARE_TR_FUNCTIONS(CheckCommand)

public:
    enum class Format { Text, Json, Gcc };

    // Reads the words after "check". Returns the exit status when the
    // command ends there (--help, --rules or a bad command line); needs no
    // application object.
    std::optional<int> parse(const QStringList& words);

    // Checks every page; needs a QCoreApplication. Returns 0 when no page
    // has an error and the warnings are within --max-warnings, else 1 (and
    // 1 when the sources hold no page at all).
    int run() const;

private:
    // Whether the finding stays after --errors-only and --ignore.
    bool kept(const Finding& finding) const;
    // The page as it is printed: only the findings kept, its file named
    // from the current folder when it lies below it.
    CheckedPage shown(CheckedPage page) const;
    int printRules() const;

    QStringList m_sources;
    QStringList m_crawls; // sites followed from these addresses
    int m_maxPages = SiteCheck::kCrawlLimit;
    const HandsetModel* m_model = nullptr;
    SourceOptions m_sourceOptions;
    Format m_format = Format::Text;
    bool m_errorsOnly = false;
    QStringList m_ignored; // rule names and families, without a final "."
    std::optional<int> m_maxWarnings;
};

} // namespace orvane
