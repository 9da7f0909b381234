/*
 * Shared command-line handling for the commands. It turns argv into words, parses them with a
 * QCommandLineParser that reads single-dash words as whole names, and when parsing fails it
 * rebuilds the reason from the words themselves so the message names the option as it was typed. A
 * command calls parse() first. It then passes the result to helpAsked() and stopForUsage(), which
 * turn it into an exit status, one error line or the usage text. pathFromStart() and
 * addressFromStart() make command-line paths absolute against the folder the command started in.
 */
#include "app/CommandLine.h"

#include "pipeline/GivenAddress.h"
#include "platform/Translations.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace orvane::commandline {

namespace {

// The name under which parse() registers the help option and helpAsked() later asks for it; both
// must use the same string.
const QString kHelp = QStringLiteral("help");

// Exists only to give the messages built by reason() the translation context "CommandLine".
struct Words {
    ORVANE_DECLARE_TR_FUNCTIONS(CommandLine)
};

// "--url=x" and "-url" name "url"; the word before any "=" is what was typed.
QString nameIn(const QString& word)
{
    // "--url=x" drops two characters to give "url=x", and the part before "=" gives "url". "-o"
    // drops one character to give "o".
    return word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
}

bool isOptionWord(const QString& word)
{
    // A lone "-" is a positional word meaning standard input, so an option word needs a dash and
    // at least one more character.
    return word.size() > 1 && word.startsWith(QLatin1Char('-'));
}

// Returns a pointer into the caller's list, so it is valid only while that list lives. The first
// option carrying the name wins.
const QCommandLineOption* find(const QList<QCommandLineOption>& options, const QString& name)
{
    for (const QCommandLineOption& option : options) {
        if (option.names().contains(name))
            return &option;
    }
    return nullptr;
}

// Why the words did not parse, in the commands' own wording rather than the
// parser's.
QString reason(const QCommandLineParser& parser, const QList<QCommandLineOption>& options, const QStringList& words)
{
    const QStringList unknown = parser.unknownOptionNames();
    // Words after "--" are all positional, so the scan stops there. The first word it can explain
    // gives the reason.
    for (int i = 0; i < words.size() && words[i] != QLatin1String("--"); ++i) {
        const QString& word = words[i];
        if (!isOptionWord(word))
            continue;
        // Keeps the dashes as typed: "--url=x" gives "--url" and "-url=x" gives "-url".
        const QString typed = word.section(QLatin1Char('='), 0, 0);
        if (unknown.contains(nameIn(word)))
            return Words::tr("unknown option %1").arg(typed);
        const QCommandLineOption* option = find(options, nameIn(word));
        if (!option)
            continue;
        // An option takes a value exactly when it was built with a value name, such as "PAGE_URL"
        // or "FILE".
        const bool takesValue = !option->valueName().isEmpty();
        const bool valueInWord = word.contains(QLatin1Char('='));
        if (!takesValue && valueInWord)
            return Words::tr("option %1 takes no value").arg(typed);
        // The ++i also steps over the separate value word so it is not read as an option. For the
        // words {"-o"}, i becomes 1, which is at least the size 1, so the message is "option -o
        // needs a value".
        if (takesValue && !valueInWord && ++i >= words.size())
            return Words::tr("option %1 needs a value").arg(typed);
    }
    // Used when no word explains the failure itself.
    return parser.errorText();
}

} // namespace

QStringList words(int argc, char* argv[])
{
    QStringList list;
    // Starts at 1 to skip the program's name. Each word is decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int fail(const char* command, const QString& message, int status)
{
    // An empty command name gives "orvane: message" instead of "orvane convert: message".
    if (*command)
        std::fprintf(stderr, "orvane %s: %s\n", command, qPrintable(message));
    else
        std::fprintf(stderr, "orvane: %s\n", qPrintable(message));
    return status;
}

Expected<void, QString> parse(
    QCommandLineParser& parser, const QList<QCommandLineOption>& options, const QStringList& words)
{
    // Single-dash words are whole names, so "-o" is an option and "-ofile" is
    // an unknown one rather than "-o file".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    // Added after the caller's options, so every command accepts -h and --help without declaring
    // them.
    parser.addOption(QCommandLineOption(QStringList {QStringLiteral("h"), kHelp}));
    // The parser takes the first word as the program's name.
    if (parser.parse(QStringList {QStringLiteral("orvane")} + words))
        return {};
    // On success nothing is returned; callers read the positional words and values from the parser
    // itself.
    return Unexpected(reason(parser, options, words));
}

QString pathFromStart(const QString& path, const QString& startFolder)
{
    // An empty path stays empty, so "not given" survives. Otherwise, "../a/./b.htm" started from
    // "/home/u/x" becomes "/home/u/a/b.htm".
    return path.isEmpty() ? path : QDir::cleanPath(QDir(startFolder).absoluteFilePath(path));
}

QString addressFromStart(const QString& address, const QString& startFolder)
{
    const GivenAddress given = GivenAddress::of(address, startFolder);
    // Addresses with a scheme, "-" and refused words are returned exactly as given.
    if (given.kind() != GivenAddress::Kind::LocalPath)
        return address;
    // "example.com" names a web host unless a file of that name is there.
    const bool pathLike = address == QLatin1String(".") || address == QLatin1String("..")
        || address.startsWith(QLatin1String("./")) || address.startsWith(QLatin1String("../"));
    // "example.com" with no such file here stays "example.com". "./example.com" becomes the
    // absolute path whether or not it exists.
    return pathLike || QFileInfo::exists(given.path()) ? given.path() : address;
}

bool helpAsked(const QCommandLineParser& parser)
{
    return parser.isSet(kHelp);
}

std::optional<int> stopForUsage(
    const char* command, const QString& usage, const Expected<void, QString>& parsed, bool help)
{
    // A bad command line wins over --help and exits with status 2.
    if (!parsed)
        return fail(command, parsed.error(), kExitUsage);
    if (help) {
        // The usage goes to standard output as UTF-8, and the command exits 0.
        std::fputs(usage.toUtf8().constData(), stdout);
        return 0;
    }
    // No status means the caller goes on to run the command.
    return std::nullopt;
}

} // namespace orvane::commandline
