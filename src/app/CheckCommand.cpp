/*
 * Implements the check command line. parse() reads and validates the options into the command's
 * members, and answers --rules, help and errors itself; run() then checks the given sources and
 * crawls with SiteCheck. Each checked page passes through kept() and shown(), which drop ignored
 * or non-error findings and name local files from the current folder. Text and gcc output is
 * written as pages arrive, while JSON lines are held in JsonLines until the site's findings can be
 * merged into their pages. The per-page tallies count only kept findings, and they decide the exit
 * status and the warning limit.
 */
#include "app/CheckCommand.h"

#include "app/CommandLine.h"
#include "check/ReportText.h"
#include "check/SiteCheck.h"
#include "state/HandsetModel.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// The text is only marked for translation here; parse passes it through tr() when it prints the
// usage.
const char* const kUsage = QT_TRANSLATE_NOOP("CheckCommand",
    "usage: orvane check [--model D|P|N] [--format text|json|gcc] [--errors-only]\n"
    "                    [--ignore RULE]... [--max-warnings N]\n"
    "                    [--archive DATE [--archive-server URL] | --warc FILE]\n"
    "                    [--crawl ADDRESS [--max-pages N]]... SOURCE...\n"
    "       orvane check --rules [--format json]\n"
    "  SOURCE     a page file, - for standard input, an http://, https:// or file://\n"
    "             address, or a folder (every .htm, .html and .chtml file below it,\n"
    "             checked as a site)\n"
    "  --crawl ADDRESS  the site from ADDRESS, its pages found by following\n"
    "             its links on the same host (from the live web, --archive or\n"
    "             --warc); give it again for more sites\n"
    "  --max-pages N  fetches a crawl makes at most, of pages and their pictures\n"
    "             alike (default 500)\n"
    "  --model    the handset to check for: D (D501i/F501i), P (P501i, the\n"
    "             default) or N (N501i); addresses are fetched with its identity\n"
    "  --format   text (the default): each page with its findings, each with its\n"
    "             rule, in lines of 80 columns; the later findings of a rule on a\n"
    "             page are one line of their line numbers; then a table of the\n"
    "             pages and a summary line.\n"
    "             json: one JSON object per page, one a line; every finding with\n"
    "             its rule, line and column (0: not known).\n"
    "             gcc: FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE], a line per\n"
    "             finding, as editors and CI annotations read them; LINE is 1 for\n"
    "             a finding on the whole page, COLUMN 1 where it is not known\n"
    "  --json     the same as --format=json\n"
    "  --errors-only  only errors: warnings and notes are neither shown nor counted\n"
    "  --ignore RULE  the findings of RULE are neither shown nor counted; RULE is a\n"
    "             rule's name (html.font) or a family (html. or html: every rule\n"
    "             named html.something); give it again for more\n"
    "  --max-warnings N  fail when more than N warnings remain\n"
    "  --rules    print every rule: its name, severity and the handset's behaviour\n"
    "             behind it\n"
    "  --archive DATE  pages and pictures from the web archive at DATE (YYYY,\n"
    "             YYYYMM or YYYYMMDD), the nearest capture taken\n"
    "  --archive-server URL  the archive's address (default https://web.archive.org)\n"
    "  --warc FILE  pages and pictures from WARC files (.warc, .warc.gz, or a\n"
    "             folder of them; give it again for more)\n"
    "  -h, --help print this help\n"
    "Files below the current directory are named from it.\n"
    "Exit status: 0 when no page has an error; 1 when one has, when more than N\n"
    "warnings remain or when the sources hold no page; 2 for a bad command line.\n");

// The rules of a site folder's checks, which the page check's table does
// not hold.
const RuleInfo kSiteRules[] = {
    {"site.link-broken", Severity::Error,
        QT_TRANSLATE_NOOP(
            "Rule", "A link leads to a page the site does not have: on the handset it ends in an error, not a page.")},
    {"site.image-missing", Severity::Error,
        QT_TRANSLATE_NOOP(
            "Rule", "A picture the page names is not in the site: the handset shows nothing in its place.")},
    {"site.orphan", Severity::Warning,
        QT_TRANSLATE_NOOP("Rule",
            "No page of the site links to the page: on the handset, moving by links and keys, no one comes to it.")},
    {"site.link-limit", Severity::Warning,
        QT_TRANSLATE_NOOP("Rule",
            "A crawl follows the first 300 links of a page to the site, to addresses of at most 2,048 bytes: the pages of the others are not checked from it.")},
    {"site.crawl-limit", Severity::Note,
        QT_TRANSLATE_NOOP("Rule",
            "A crawl makes no more fetches than --max-pages allows, of pages, their pictures and links that lead nowhere alike: what it found beyond them is not checked.")},
};

// Returns the page check's rules followed by the site rules above. Both --rules and the check of
// --ignore names read this full list.
std::vector<RuleInfo> allRules()
{
    const std::span<const RuleInfo> page = checkRules();
    std::vector<RuleInfo> rules(page.begin(), page.end());
    rules.insert(rules.end(), std::begin(kSiteRules), std::end(kSiteRules));
    return rules;
}

// A rule's name or a family of rules: "html.font", "html." or "html".
bool covers(const QString& ignored, const QString& rule)
{
    // Ignoring "html" covers "html.font", because "html.font" starts with it and has a dot right
    // after; "htm" does not, because the character after it is "l". The second test runs only when
    // the rule name is longer, since equal strings stop at the first test, so at() stays in range.
    // parse has already chopped trailing dots and rejected an empty name.
    return rule == ignored || (rule.startsWith(ignored) && rule.at(ignored.size()) == QLatin1Char('.'));
}

// A file below the current folder by its path from there, as a terminal
// and an editor open it; anything else as it was given.
QString shownName(const CheckedPage& page)
{
    const QUrl address(page.address);
    // Standard input, and addresses that are not local files, keep the name they were given.
    if (page.name == QLatin1String("-") || !address.isLocalFile())
        return page.name;
    const QFileInfo file(address.toLocalFile());
    // The path is tried first as written, then with symbolic links in its folders resolved, so a
    // file reached through a linked folder still gets a short name. With the current folder
    // /w/site, /w/site/a/b.htm is shown as a/b.htm; a file outside that folder keeps its name.
    for (const bool canonical : {false, true}) {
        // The folder resolved, not the file: a link keeps its own name.
        const QString here = canonical ? QDir::current().canonicalPath() : QDir::currentPath();
        const QString folder = canonical ? QFileInfo(file.absolutePath()).canonicalFilePath() : file.absolutePath();
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + file.fileName());
        // An empty current path, as canonicalPath gives when it cannot resolve the folder, is
        // skipped. The trailing slash keeps /w/site2 from matching /w/site.
        if (!here.isEmpty() && path.startsWith(here + QLatin1Char('/')))
            return path.mid(here.size() + 1);
    }
    return page.name;
}

// JSON's pages, a line each, kept in a scratch file until every page is
// checked (the findings of the whole site join their pages' lines then), so
// that memory holds no more than a page at a time however many there are;
// in memory when no scratch file can be had.
class JsonLines {
public:
    void add(const CheckedPage& page)
    {
        // Writes one compact line per page. A page's place is how many pages were added before it,
        // which is what addLater and writeTo count by.
        lines().write(QJsonDocument(reporttext::pageJson(page)).toJson(QJsonDocument::Compact) + '\n');
    }
    // Findings of the whole site on the page added at `place`.
    void addLater(std::size_t place, const CheckedPage& page)
    {
        // Several calls for one place add up; nothing is written out until writeTo.
        Later& later = m_later[place];
        for (const QJsonValue finding : reporttext::pageJson(page).value(QStringLiteral("findings")).toArray())
            later.findings.append(finding);
        later.tally.errors += page.report.count(Severity::Error);
        later.tally.warnings += page.report.count(Severity::Warning);
        later.tally.notes += page.report.count(Severity::Note);
    }

    // Called after every page is added. It reads the lines back from the start and merges the held
    // findings and counts into their pages.
    void writeTo(QTextStream& out)
    {
        QIODevice& in = lines();
        in.seek(0);
        for (std::size_t place = 0; !in.atEnd(); ++place) {
            QByteArray line = in.readLine();
            if (const auto later = m_later.find(place); later != m_later.end()) {
                QJsonObject page = QJsonDocument::fromJson(line).object();
                QJsonArray findings = page.value(QStringLiteral("findings")).toArray();
                for (const QJsonValue finding : later->second.findings)
                    findings.append(finding);
                // The site's findings go after the page's own, and then all of them are sorted by
                // place.
                page.insert(QStringLiteral("findings"), byLine(findings));
                const reporttext::PageTally& more = later->second.tally;
                for (const auto& [key, count] : {std::pair(QStringLiteral("errors"), more.errors),
                         std::pair(QStringLiteral("warnings"), more.warnings),
                         std::pair(QStringLiteral("notes"), more.notes)})
                    page.insert(key, page.value(key).toInt() + count);
                line = QJsonDocument(page).toJson(QJsonDocument::Compact) + '\n';
            }
            out << QString::fromUtf8(line);
        }
    }

private:
    // Made with the first page.
    QIODevice& lines()
    {
        // The scratch file is tried on first use. If it cannot be opened, the buffer is opened
        // instead, and whichever is open serves every later call.
        if (!m_file.isOpen() && !m_memory.isOpen() && !m_file.open())
            m_memory.open(QIODevice::ReadWrite);
        return m_file.isOpen() ? static_cast<QIODevice&>(m_file) : m_memory;
    }

    // In the page's order: by line, then by column, as the check orders them.
    static QJsonArray byLine(const QJsonArray& findings)
    {
        // The sort is stable, so findings at the same line and column keep the page's own before
        // the site's. A line or column of 0, meaning not known, sorts first.
        std::vector<QJsonObject> sorted;
        for (const QJsonValue finding : findings)
            sorted.push_back(finding.toObject());
        const auto place = [](const QJsonObject& f) {
            return std::pair(f.value(QStringLiteral("line")).toInt(), f.value(QStringLiteral("column")).toInt());
        };
        std::stable_sort(sorted.begin(), sorted.end(),
            [&](const QJsonObject& a, const QJsonObject& b) { return place(a) < place(b); });
        QJsonArray out;
        for (const QJsonObject& finding : sorted)
            out.append(finding);
        return out;
    }

    QTemporaryFile m_file;
    QBuffer m_memory;
    // The findings of the whole site on a page, and how many of each severity.
    struct Later {
        QJsonArray findings;
        reporttext::PageTally tally;
    };
    std::map<std::size_t, Later> m_later; // by place
};

} // namespace

// Reads the options into members first and validates them afterwards, in a fixed order where the
// first failure is the one reported. --rules returns printRules' status at once; every other
// outcome goes through stopForUsage with the parse result and whether help was asked.
std::optional<int> CheckCommand::parse(const QStringList& words)
{
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption errorsOnly(QStringLiteral("errors-only"));
    const QCommandLineOption ignore(QStringLiteral("ignore"), QString(), QStringLiteral("RULE"));
    const QCommandLineOption maxWarnings(QStringLiteral("max-warnings"), QString(), QStringLiteral("N"));
    const QCommandLineOption rules(QStringLiteral("rules"));
    const QCommandLineOption model(QStringLiteral("model"), QString(), QStringLiteral("D|P|N"));
    const QCommandLineOption crawl(QStringLiteral("crawl"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption maxPages(QStringLiteral("max-pages"), QString(), QStringLiteral("N"));
    QCommandLineParser parser;
    // The source options join the command's own options, and m_sourceOptions reads its own values
    // at the end.
    Expected<void, QString> parsed = commandline::parse(parser,
        QList {json, format, errorsOnly, ignore, maxWarnings, rules, model, crawl, maxPages}
            + m_sourceOptions.options(),
        words);
    // Help counts only when the words parsed.
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        m_sources = parser.positionalArguments();
        m_crawls = parser.values(crawl);
        bool pagesWhole = true;
        // Without --max-pages, m_maxPages keeps the value it already has. A value that is not a
        // whole number clears pagesWhole for the check below.
        if (parser.isSet(maxPages))
            m_maxPages = parser.value(maxPages).toInt(&pagesWhole);
        m_errorsOnly = parser.isSet(errorsOnly);
        // byLetter may return null for an unknown letter, which the checks below report. P is the
        // default.
        m_model = parser.isSet(model) ? HandsetModels::byLetter(parser.value(model)) : &HandsetModels::P;
        // --format wins over --json here. The two together pass only when both ask for JSON, so
        // --json --format gcc is rejected below.
        const QString formatName = parser.isSet(format) ? parser.value(format).toLower()
            : parser.isSet(json)                        ? QStringLiteral("json")
                                                        : QStringLiteral("text");
        // Unknown names fall to Text for now and are rejected below.
        m_format = formatName == QLatin1String("json") ? Format::Json
            : formatName == QLatin1String("gcc")       ? Format::Gcc
                                                       : Format::Text;
        bool whole = true;
        if (parser.isSet(maxWarnings))
            m_maxWarnings = parser.value(maxWarnings).toInt(&whole);
        // Trailing dots are dropped, so "html." and "html" both name the family. A name made only
        // of dots becomes empty and is rejected below.
        for (QString rule : parser.values(ignore)) {
            while (rule.endsWith(QLatin1Char('.')))
                rule.chop(1);
            m_ignored << rule.trimmed();
        }

        // A --max-warnings of 0 is valid and fails on any warning; a negative number is rejected.
        if (formatName != QLatin1String("text") && formatName != QLatin1String("json")
            && formatName != QLatin1String("gcc"))
            parsed = Unexpected(tr("unknown format %1 (use text, json or gcc)").arg(parser.value(format)));
        else if (parser.isSet(json) && m_format != Format::Json)
            parsed = Unexpected(tr("--json and --format %1 ask for two formats").arg(formatName));
        else if (!m_model)
            parsed = Unexpected(tr("unknown model %1 (use D, P or N)").arg(parser.value(model)));
        else if (!whole || (m_maxWarnings && *m_maxWarnings < 0))
            parsed = Unexpected(
                tr("--max-warnings takes a number of warnings, not \"%1\"").arg(parser.value(maxWarnings)));
        else if (m_errorsOnly && m_maxWarnings)
            parsed = Unexpected(tr("--errors-only leaves no warnings for --max-warnings to count"));
        else if (!pagesWhole || m_maxPages < 1)
            parsed = Unexpected(tr("--max-pages takes a number of pages, not \"%1\"").arg(parser.value(maxPages)));
        else if (parser.isSet(maxPages) && m_crawls.isEmpty())
            parsed = Unexpected(tr("--max-pages goes with --crawl"));
        else if (m_ignored.contains(QString()))
            parsed = Unexpected(tr("--ignore needs a rule's name"));
        else if (parser.isSet(rules)) {
            if (!m_sources.isEmpty() || !m_crawls.isEmpty())
                parsed = Unexpected(tr("--rules takes no SOURCE"));
            else
                return printRules();
        } else if (m_sources.isEmpty() && m_crawls.isEmpty())
            parsed = Unexpected(tr("no SOURCE given"));
        else if (m_sources.count(QStringLiteral("-")) > 1)
            parsed = Unexpected(tr("standard input (-) given more than once"));
        else
            parsed = m_sourceOptions.read(parser);
    }
    if (parsed && !help) {
        // A name that leaves nothing out is most likely mistyped; said, but
        // no reason to stop a run.
        const std::vector<RuleInfo> known = allRules();
        // --ignore htm covers no rule, since no rule name is "htm" or starts with "htm.". The
        // warning is printed and the run goes on.
        for (const QString& ignored : std::as_const(m_ignored)) {
            const bool any = std::any_of(known.begin(), known.end(), [&](const RuleInfo& rule) {
                return covers(ignored, QString::fromUtf8(rule.name.data(), qsizetype(rule.name.size())));
            });
            if (!any)
                commandline::fail("check", tr("--ignore %1 names no rule (see --rules)").arg(ignored), 0);
        }
    }
    return commandline::stopForUsage("check", tr(kUsage), parsed, help);
}

// JSON gives one compact rule object per line; text and gcc both print the text listing. Returns 0
// in every case.
int CheckCommand::printRules() const
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    const std::vector<RuleInfo> rules = allRules();
    if (m_format == Format::Json) {
        for (const RuleInfo& rule : rules)
            out << QJsonDocument(reporttext::ruleJson(rule)).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << reporttext::rulesText(rules);
    }
    return 0;
}

// --errors-only is tested first, then the finding's rule name against every ignored name or
// family.
bool CheckCommand::kept(const Finding& finding) const
{
    if (m_errorsOnly && finding.severity != Severity::Error)
        return false;
    const QString rule = reporttext::ruleName(finding);
    return std::none_of(
        m_ignored.begin(), m_ignored.end(), [&](const QString& ignored) { return covers(ignored, rule); });
}

// Works on a copy, so run can compare the filtered findings with the checked page's findings to
// count what was left out.
CheckedPage CheckCommand::shown(CheckedPage page) const
{
    std::erase_if(page.report.findings, [this](const Finding& finding) { return !kept(finding); });
    page.name = shownName(page);
    return page;
}

int CheckCommand::run() const
{
    // The model's first letter picks the screen facts; m_model is non-null after a successful
    // parse.
    const facts::ScreenFact* screen = facts::screenFor(m_model->label[0]);
    SiteCheck check(*screen, QByteArray(m_model->userAgent));
    auto source = m_sourceOptions.source();
    if (!source)
        return commandline::fail("check", source.error());
    check.setSource(std::move(*source));
    // Sources are added before crawls; nothing is checked until check.run.
    for (const QString& source : m_sources)
        check.add(source);
    for (const QString& site : m_crawls)
        check.crawl(site, m_maxPages);

    // Text and gcc lines go out page by page as each is checked, so that a
    // long crawl shows how far it is; what the site as a whole holds (pages
    // nothing links to, a crawl's broken links) follows once all are. JSON
    // is written whole at the end. Of a page told, only its tally stays.
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    bool siteHeading = false;
    std::vector<reporttext::PageTally> tallies;
    std::size_t leftOut = 0;
    JsonLines json;
    // Pages that are not site-wide arrive in order and each pushes a tally, so place indexes both
    // tallies and the JsonLines order. A site-wide call adds to the tally of a page already told.
    // A page with 5 findings, 2 of them ignored, adds 2 to leftOut and counts 3.
    const auto told = [&](const CheckedPage& checked, std::size_t place, bool siteWide) {
        const CheckedPage page = shown(checked);
        leftOut += checked.report.findings.size() - page.report.findings.size();
        const reporttext::PageTally tally = reporttext::tally(page);
        if (!siteWide) {
            tallies.push_back(tally);
        } else {
            tallies[place].errors += tally.errors;
            tallies[place].warnings += tally.warnings;
            tallies[place].notes += tally.notes;
        }
        if (m_format == Format::Json) {
            if (siteWide)
                json.addLater(place, page);
            else
                json.add(page);
        } else if (m_format == Format::Gcc) {
            out << reporttext::gccText(page);
        } else if (!siteWide || !page.report.findings.empty()) {
            if (siteWide && !std::exchange(siteHeading, true))
                out << '\n' << tr("The site as a whole:") << '\n';
            out << reporttext::pageText(page);
        }
        // Flushed after each page, so a long run shows its progress.
        out.flush();
    };
    // A zero result means no page was checked, and that fails instead of passing with nothing
    // checked.
    if (check.run(0, told) == 0)
        return commandline::fail("check", tr("no pages"));
    if (m_format == Format::Json)
        json.writeTo(out);

    // Sums only kept findings, so ignored rules, and warnings under --errors-only, do not count
    // toward the status.
    int errors = 0, warnings = 0;
    for (const reporttext::PageTally& page : tallies) {
        errors += page.errors;
        warnings += page.warnings;
    }
    // With --max-warnings 3 and 4 warnings left, the message is "4 warnings, more than the 3
    // allowed" and the status fails. Without the option, no count of warnings is too many.
    const bool tooManyWarnings = m_maxWarnings && warnings > *m_maxWarnings;
    const QString overLimit = tr("%1, more than the %2 allowed")
                                  .arg(warnings == 1 ? tr("1 warning") : tr("%1 warnings").arg(warnings))
                                  .arg(m_maxWarnings.value_or(0));
    if (m_format == Format::Text) {
        // The table is printed only when more than one page was checked. The summary, the left-out
        // count and the over-limit note share one line.
        if (tallies.size() > 1)
            out << '\n' << reporttext::pageTable(tallies);
        out << reporttext::summary(tallies);
        if (leftOut)
            out << tr("; %1 left out").arg(leftOut == 1 ? tr("1 finding") : tr("%1 findings").arg(leftOut));
        if (tooManyWarnings)
            out << QStringLiteral("; ") << overLimit;
        out << '\n';
    } else if (tooManyWarnings) {
        // Other formats carry no summary, so the limit is reported through commandline::fail. The
        // findings are flushed first, so they come before the message.
        out.flush();
        commandline::fail("check", overLimit);
    }
    // Fails on any error or on too many warnings; returns 0 otherwise.
    return errors || tooManyWarnings ? commandline::kExitFailure : 0;
}

} // namespace orvane
