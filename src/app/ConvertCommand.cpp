#include "ConvertCommand.h"

#include "app/CommandLine.h"
#include "app/Global.h"
#include "handset/HandsetModel.h"
#include "pipeline/PageFetcher.h"
#include "pipeline/ShiftJisCodec.h"
#include "pipeline/UrlBases.h"
#include "pipeline/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace orvane {

namespace {

using CommandLine::kExitFailure;
using CommandLine::kExitUsage;

const char* const kUsage =
    "usage: orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N] SOURCE\n"
    "  SOURCE     a page file, - for standard input, or an http://, https:// or file:// address\n"
    "  --url      the page's address, for making its links absolute\n"
    "             (default: SOURCE when it is an address, else the file's file:// URL)\n"
    "  --last-link  the last link of an earlier page (default: none)\n"
    "  --json     print the access keys and link mode as one JSON object\n"
    "  -o OUT     where to write the converted page (default: work.htm)\n"
    "  --model    the handset whose identity an address is fetched with:\n"
    "             D (D501i/F501i), P (P501i, the default) or N (N501i)\n";

const char* const kKeyNames[kAccessKeySlots] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"};

int fail(const QString& message, int status = kExitFailure)
{
    return CommandLine::fail("convert", message, status);
}

bool isAddress(const QString& source)
{
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

struct Options {
    QString source;
    QString pageUrl;
    QString lastLink;
    QString out = QString::fromLatin1(kWorkFileName);
    const HandsetModel* model = &HandsetModels::P;
    bool json = false;
    bool help = false;
};

std::optional<QString> parse(const QStringList& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--url") || arg == QLatin1String("--last-link") || arg == QLatin1String("-o")) {
            const auto v = value();
            if (!v)
                return QStringLiteral("option %1 needs a value").arg(arg);
            (arg == QLatin1String("--url") ? options.pageUrl : arg == QLatin1String("-o") ? options.out : options.lastLink) = *v;
        } else if (arg == QLatin1String("--model")) {
            const auto v = value();
            if (!v)
                return QStringLiteral("option %1 needs a value").arg(arg);
            if (!(options.model = HandsetModels::byLetter(*v)))
                return QStringLiteral("unknown model %1 (use D, P or N)").arg(*v);
        } else if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (options.source.isNull()) {
            options.source = arg;
        } else {
            return QStringLiteral("more than one SOURCE given");
        }
    }
    if (!options.help && options.source.isNull())
        return QStringLiteral("no SOURCE given");
    return std::nullopt;
}

void printReport(const PageState& state, bool json)
{
    QTextStream out(stdout);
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
    out << "access keys:\n";
    for (int slot = 0; slot < kAccessKeySlots; ++slot) {
        const QString target = fromShiftJis(state.AccessKeyUrl[slot]);
        out << "  " << kKeyNames[slot] << "  " << (target.isEmpty() ? QStringLiteral("-") : target) << '\n';
    }
    out << "link mode: " << (state.LinkMode ? "link" : "scroll") << '\n';
    out << "last link: " << fromShiftJis(state.LastLinkUrl) << '\n';
}

} // namespace

int runConvertCommand(const QStringList& args)
{
    Options options;
    const auto error = parse(args, options);
    if (const auto status = CommandLine::stopForUsage("convert", kUsage, error, options.help))
        return *status;

    QByteArray page;
    QString pageUrl = options.pageUrl;
    if (options.source == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read standard input"));
        page = in.readAll();
        if (pageUrl.isNull())
            pageUrl = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')).toString();
    } else if (isAddress(options.source)) {
        PageFetcher fetcher;
        fetcher.setUserAgent(options.model->userAgent);
        const FetchResult result = fetcher.fetchAndWait(QUrl(options.source));
        if (!result.ok)
            return fail(QStringLiteral("cannot fetch %1: %2").arg(options.source, result.error));
        page = result.body;
        if (pageUrl.isNull())
            pageUrl = options.source;
    } else {
        QFile in(options.source);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(options.source, in.errorString()));
        page = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot read %1: %2").arg(options.source, in.errorString()));
        if (pageUrl.isNull())
            pageUrl = QUrl::fromLocalFile(QFileInfo(options.source).absoluteFilePath()).toString();
    }

    std::string whyNot;
    const auto bases = deriveUrlBases(toShiftJis(pageUrl), &whyNot);
    if (!bases)
        return fail(QStringLiteral("%1: %2").arg(pageUrl, QString::fromStdString(whyNot)));

    PageState state;
    state.SiteRoot = bases->SiteRoot;
    state.BaseDir = bases->BaseDir;
    state.LastLinkUrl = toShiftJis(options.lastLink);
    const std::string converted = ConvertPageText(std::string_view(page.constData(), std::size_t(page.size())), state);
    if (const auto error = writeWholeFile(options.out, converted))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.out, *error));

    printReport(state, options.json);
    return 0;
}

} // namespace orvane
