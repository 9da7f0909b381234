/*
 * Reads the window's command line and finds the user's data folder. parse answers --version and
 * --help, allows at most one address, and resolves that address and any WARC paths against the
 * current directory. It then fills the source options. main calls enterDataFolder only after
 * parse, when --data-folder was given, so the user's relative paths are already absolute by the
 * time the working directory moves.
 */
#include "app/WindowCommand.h"

#include "app/CommandLine.h"
#include "platform/Version.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace orvane {

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation under the "WindowCommand" context;
// tr(kUsage) in parse translates it when it is shown.
const char* const kUsage = QT_TRANSLATE_NOOP("WindowCommand",
    "usage: orvane [--data-folder] [--archive DATE [--archive-server URL]] [ADDRESS | FOLDER]\n"
    "       orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N] SOURCE\n"
    "       orvane shot ADDRESS -o FILE.png [--model D|P|N]\n"
    "       orvane check [--model D|P|N] [--json] SOURCE...\n"
    "       orvane index FILE...\n"
    "  ADDRESS        opened in the handset window at start, as if typed into the address\n"
    "                 box and Go pressed: an http://, https:// or file:// address, or a local path;\n"
    "                 a Wayback address (.../web/2001/http://...) opens that capture\n"
    "  FOLDER         opened as a site's root, read by orvane alone; its top page shown\n"
    "  --archive DATE pages and pictures from the web archive at DATE (YYYY, YYYYMM or\n"
    "                 YYYYMMDD), the nearest capture taken\n"
    "  --archive-server URL  the archive's address (default https://web.archive.org;\n"
    "                 any archive with the Wayback Machine's interface)\n"
    "  --data-folder  work in the user's orvane folder ($XDG_DATA_HOME/orvane, by default\n"
    "                 ~/.local/share/orvane; made with its gif/ on first use) instead of the\n"
    "                 current directory: work.htm, bookmark.dat and gif/ live there\n"
    "  --version      print the version\n"
    "  -h, --help     print this help\n"
    "`orvane convert --help`, `orvane shot --help` and `orvane check --help` explain those commands.\n");

} // namespace

std::optional<int> WindowCommand::parse(const QStringList& words)
{
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption dataFolder(QStringLiteral("data-folder"));
    QCommandLineParser parser;
    Expected<void, QString> parsed
        = commandline::parse(parser, QList {version, dataFolder} + m_sourceOptions.options(), words);
    // Help counts only on a command line that parsed, so a bad option is reported as an error even
    // beside --help.
    const bool help = parsed && commandline::helpAsked(parser);
    // --help beats --version; --version prints and exits 0 before any address or archive option is
    // looked at.
    if (parsed && !help && parser.isSet(version)) {
        std::puts("orvane " ORVANE_VERSION);
        return 0;
    }
    if (parsed && !help) {
        const QStringList addresses = parser.positionalArguments();
        // Two or more addresses make parsed an error, but the steps below still run, m_address
        // taking the first; stopForUsage then reports the error.
        if (addresses.size() > 1)
            parsed = Unexpected(tr("more than one ADDRESS given"));
        // Paths are the user's, taken from where the command was given,
        // before --data-folder moves the program elsewhere.
        const QString start = QDir::currentPath();
        m_address = commandline::addressFromStart(addresses.value(0), start);
        m_inDataFolder = parser.isSet(dataFolder);
        // The source options are read only when the address count was right, so the first error
        // found is the one reported.
        if (parsed)
            parsed = m_sourceOptions.read(parser);
        // WARC paths are resolved against the same start folder as the address.
        m_sourceOptions.takeFilesFrom(start);
    }
    // Gets the translated usage, the parse result and the help flag; returns an exit status to
    // stop with, or nothing to go on.
    return commandline::stopForUsage("", tr(kUsage), parsed, help);
}

QString WindowCommand::userDataFolder()
{
    // XDG_DATA_HOME is used only when set and absolute; an empty or relative value such as "data"
    // falls back to ~/.local/share, giving ~/.local/share/orvane.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(base).filePath(QStringLiteral("orvane"));
}

Expected<void, QString> WindowCommand::enterDataFolder()
{
    const QString folder = userDataFolder();
    // One mkpath makes the folder and its gif/ together, and succeeds when both already exist.
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("gif"))))
        return Unexpected(tr("cannot make the folder %1").arg(folder));
    // Changes the process's working directory, so every relative path opened afterwards resolves
    // inside the data folder.
    if (!QDir::setCurrent(folder))
        return Unexpected(tr("cannot work in the folder %1").arg(folder));
    return {};
}

} // namespace orvane
