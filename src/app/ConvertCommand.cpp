/*
 * Runs `orvane convert`. parse() reads the options into members. run() gets the page bytes from
 * standard input, a local file or a fetched address (through an archive source when one is
 * configured). It then derives the site root and base folder from the page's URL and runs
 * ConvertPageText over the bytes with a PageState. Finally it writes the result to the output file
 * and prints the access keys, link mode and last link the converter left in that state. Text
 * handed to the converter is Shift JIS, and the report decodes it back.
 */
#include "app/ConvertCommand.h"

#include "source/PageSource.h"

#include "app/CommandLine.h"
#include "core/UrlBases.h"
#include "pipeline/GivenAddress.h"
#include "pipeline/LocalPageReader.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/WorkFile.h"
#include "platform/ShiftJisCodec.h"
#include "platform/WholeFileWriter.h"
#include "state/Global.h"
#include "state/HandsetModel.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace orvane {

namespace {

using commandline::kExitFailure;

// Only marked for translation here; it is translated where it is used, through tr(kUsage).
const char* const kUsage = QT_TRANSLATE_NOOP("ConvertCommand",
    "usage: orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N]\n"
    "                     [--archive DATE [--archive-server URL]] SOURCE\n"
    "  SOURCE     a page file, - for standard input, or an http://, https:// or file:// address\n"
    "  --url      the page's address, for making its links absolute\n"
    "             (default: SOURCE when it is an address, else the file's file:// URL)\n"
    "  --last-link  the last link of an earlier page (default: none)\n"
    "  --json     print the access keys and link mode as one JSON object\n"
    "  -o OUT     where to write the converted page (default: work.htm)\n"
    "  --model    the handset whose identity an address is fetched with:\n"
    "             D (D501i/F501i), P (P501i, the default) or N (N501i)\n"
    "  --archive DATE  pages and pictures from the web archive at DATE (YYYY, YYYYMM or\n"
    "             YYYYMMDD), the nearest capture taken\n"
    "  --archive-server URL  the archive's address (default https://web.archive.org)\n"
    "  -h, --help print this help\n");

// One label per access-key slot, in slot order: digits 0 to 9, then * and #. Index i labels
// state.AccessKeyUrl[i].
const char* const kKeyNames[kAccessKeySlots] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"};

// Every error line from this file names "convert" and exits 1 unless told otherwise.
int fail(const QString& message, int status = kExitFailure)
{
    return commandline::fail("convert", message, status);
}

void printReport(const PageState& state, bool json)
{
    QTextStream out(stdout);
    // UTF-8 whatever the locale, because the decoded slots may hold non-ASCII text.
    out.setEncoding(QStringConverter::Utf8);
    if (json) {
        QJsonArray keys;
        for (const auto& slot : state.AccessKeyUrl)
            keys.append(fromShiftJis(slot));
        QJsonObject object;
        object.insert(QStringLiteral("link_mode"), state.LinkMode);
        object.insert(QStringLiteral("fresh_page"), state.FreshPage);
        object.insert(QStringLiteral("last_link_url"), fromShiftJis(state.LastLinkUrl));
        object.insert(QStringLiteral("access_keys"), keys);
        out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        return;
    }
    out << ConvertCommand::tr("access keys:") << '\n';
    for (int slot = 0; slot < kAccessKeySlots; ++slot) {
        const QString target = fromShiftJis(state.AccessKeyUrl[slot]);
        // In the text form an empty slot prints as "-".
        out << "  " << kKeyNames[slot] << "  " << (target.isEmpty() ? QStringLiteral("-") : target) << '\n';
    }
    out << ConvertCommand::tr("link mode: %1")
               .arg(state.LinkMode ? ConvertCommand::tr("link") : ConvertCommand::tr("scroll"))
        << '\n';
    out << ConvertCommand::tr("last link: %1").arg(fromShiftJis(state.LastLinkUrl)) << '\n';
}

} // namespace

std::optional<int> ConvertCommand::parse(const QStringList& words)
{
    const QCommandLineOption url(QStringLiteral("url"), QString(), QStringLiteral("PAGE_URL"));
    const QCommandLineOption lastLink(QStringLiteral("last-link"), QString(), QStringLiteral("URL"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption out(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption model(QStringLiteral("model"), QString(), QStringLiteral("D|P|N"));
    QCommandLineParser parser;
    Expected<void, QString> parsed
        = commandline::parse(parser, QList {url, lastLink, json, out, model} + m_sourceOptions.options(), words);
    // Help counts only when the words parsed, so a bad option is reported even alongside --help.
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        const QStringList sources = parser.positionalArguments();
        // Without --url the member stays a null QString, which run() tests with isNull(). "--url="
        // gives an empty but non-null string, which is then used as the page URL.
        m_pageUrl = parser.isSet(url) ? parser.value(url) : QString();
        m_lastLink = parser.value(lastLink);
        m_out = parser.isSet(out) ? parser.value(out) : QString::fromLatin1(kWorkFileName);
        m_json = parser.isSet(json);
        // D, P or N picks a model and P is the default; any other letter gives null, which is
        // reported next.
        m_model = parser.isSet(model) ? HandsetModels::byLetter(parser.value(model)) : &HandsetModels::P;
        // The checks run in order and the first failure replaces parsed. The source options are
        // read only when everything else passed, and m_source is set only when they read too.
        if (!m_model)
            parsed = Unexpected(tr("unknown model %1 (use D, P or N)").arg(parser.value(model)));
        else if (sources.isEmpty())
            parsed = Unexpected(tr("no SOURCE given"));
        else if (sources.size() > 1)
            parsed = Unexpected(tr("more than one SOURCE given"));
        else if (parsed = m_sourceOptions.read(parser); parsed)
            m_source = sources.first();
    }
    return commandline::stopForUsage("convert", tr(kUsage), parsed, help);
}

int ConvertCommand::run() const
{
    // A relative path is resolved against the folder the command runs in.
    const GivenAddress given = GivenAddress::of(m_source, QDir::currentPath());
    FetchResult read;
    QString pageUrl = m_pageUrl;
    switch (given.kind()) {
    case GivenAddress::Kind::Refused:
        return fail(tr("cannot read %1: %2").arg(m_source, given.refusal()));
    case GivenAddress::Kind::StandardInput:
        read = LocalPageReader().readStandardInput();
        if (pageUrl.isNull())
            pageUrl = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')).toString();
        break;
    case GivenAddress::Kind::LocalPath:
        read = LocalPageReader().readFile(given.path());
        if (pageUrl.isNull())
            pageUrl = given.address().toString();
        break;
    case GivenAddress::Kind::Address: {
        PageFetcher fetcher;
        fetcher.setUserAgent(m_model->userAgent);
        // Failing here means the archive options were unusable. A null pointer means no archive
        // was asked for, and the address is fetched directly.
        auto sourced = m_sourceOptions.source();
        if (!sourced)
            return fail(tr("cannot fetch %1: %2").arg(m_source, sourced.error()));
        const std::unique_ptr<PageSource> source = std::move(*sourced);
        // With a source, the source rewrites the request and decides which redirects are followed.
        read = source ? fetcher.fetchAndWait(source->requestFor(given.address()),
                            [&source](const QUrl& to) { return source->keepsRedirect(to); })
                      : fetcher.fetchAndWait(given.address());
        if (!read)
            return fail(tr("cannot fetch %1: %2").arg(m_source, read.error().reason));
        if (source) {
            // The archive's own answers are no page of the site.
            if (read->httpStatus >= 400)
                return fail(tr("cannot fetch %1: the archive answered HTTP %2").arg(m_source).arg(read->httpStatus));
            // The page is taken out of the archive's answer, capped at kMaxPageBytes. A failure is
            // reported as the fetcher's bad-encoding reason.
            auto body = source->pageBytes(read->body, kMaxPageBytes);
            if (!body)
                return fail(tr("cannot fetch %1: %2").arg(m_source, fetchError(FetchFailure::BadEncoding).reason));
            read->body = std::move(*body);
            if (pageUrl.isNull())
                pageUrl = source->answered(read->address).original.toString();
        }
        if (pageUrl.isNull())
            pageUrl = m_source;
        break;
    }
    }
    // Read failures from standard input and local files end up here; fetch failures have already
    // returned.
    if (!read)
        return fail(tr("cannot read %1: %2").arg(m_source, read.error().reason));
    const QByteArray page = read->body;

    // The bases come from the Shift JIS form of the URL, the same form the converter works in.
    const auto bases = deriveUrlBases(toShiftJis(pageUrl));
    if (!bases)
        return fail(QStringLiteral("%1: %2").arg(pageUrl, QString::fromStdString(bases.error())));

    PageState state;
    state.SiteRoot = bases->SiteRoot;
    state.BaseDir = bases->BaseDir;
    state.PageUrl = toShiftJis(pageUrl);
    // When --last-link is absent, the parser's value is empty, so no earlier link is given.
    state.LastLinkUrl = toShiftJis(m_lastLink);
    // The converter fills the access keys, link mode and last link in state as it converts;
    // printReport() reads them afterwards.
    const std::string converted = ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), state);
    // The file is written before anything is printed, so a failed write exits 1 with no report.
    if (const auto written = WholeFileWriter(m_out, WholeFileWriter::Link::Replace).write(converted); !written)
        return fail(tr("cannot write %1: %2").arg(m_out, written.error()));

    printReport(state, m_json);
    return 0;
}

} // namespace orvane
