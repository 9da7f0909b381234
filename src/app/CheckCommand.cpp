#include "app/CheckCommand.h"

#include "app/CommandLine.h"
#include "check/ReportText.h"
#include "check/SiteCheck.h"
#include "state/HandsetModel.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QTextStream>

namespace orvane {

namespace {

const char* const kUsage
    = "usage: orvane check [--model D|P|N] [--json] [--archive DATE [--archive-server URL]] SOURCE...\n"
      "  SOURCE     a page file, - for standard input, an http://, https:// or file://\n"
      "             address, or a folder (every .htm, .html and .chtml file below it)\n"
      "  --model    the handset to check for: D (D501i/F501i), P (P501i, the\n"
      "             default) or N (N501i); addresses are fetched with its identity\n"
      "  --json     one JSON object per page, one a line\n"
      "  --archive DATE  addresses and their pictures from the web archive at DATE\n"
      "             (YYYY, YYYYMM or YYYYMMDD), the nearest capture taken\n"
      "  --archive-server URL  the archive's address (default https://web.archive.org)\n"
      "  -h, --help print this help\n"
      "Exit status: 0 when no page has an error, 1 when one has, 2 for a bad command line.\n";

} // namespace

std::optional<int> CheckCommand::parse(const QStringList& words)
{
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption model(QStringLiteral("model"), QString(), QStringLiteral("D|P|N"));
    QCommandLineParser parser;
    Expected<void, QString> parsed = commandline::parse(parser, QList {json, model} + m_sourceOptions.options(), words);
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        m_sources = parser.positionalArguments();
        m_json = parser.isSet(json);
        m_model = parser.isSet(model) ? HandsetModels::byLetter(parser.value(model)) : &HandsetModels::P;
        if (!m_model)
            parsed = Unexpected(QStringLiteral("unknown model %1 (use D, P or N)").arg(parser.value(model)));
        else if (m_sources.isEmpty())
            parsed = Unexpected(QStringLiteral("no SOURCE given"));
        else if (m_sources.count(QStringLiteral("-")) > 1)
            parsed = Unexpected(QStringLiteral("standard input (-) given more than once"));
        else
            parsed = m_sourceOptions.read(parser);
    }
    return commandline::stopForUsage("check", kUsage, parsed, help);
}

int CheckCommand::run() const
{
    const facts::ScreenFact* screen = facts::screenFor(m_model->label[0]);
    SiteCheck check(*screen, QByteArray(m_model->userAgent));
    auto source = m_sourceOptions.source();
    if (!source)
        return commandline::fail("check", source.error());
    check.setSource(std::move(*source));
    for (const QString& source : m_sources)
        check.add(source);
    const std::vector<CheckedPage> pages = check.run();

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    bool anyError = false;
    for (const CheckedPage& page : pages) {
        anyError = anyError || page.report.hasError();
        if (m_json)
            out << QJsonDocument(reporttext::pageJson(page)).toJson(QJsonDocument::Compact) << '\n';
        else
            out << reporttext::pageText(page);
    }
    if (!m_json)
        out << reporttext::summary(pages) << '\n';
    return anyError ? commandline::kExitFailure : 0;
}

} // namespace orvane
