#include "WindowCommand.h"

#include "app/CommandLine.h"
#include "app/Version.h"

#include <QCommandLineParser>

#include <cstdio>

namespace orvane {

namespace {

const char* const kUsage =
    "usage: orvane [ADDRESS]\n"
    "       orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N] SOURCE\n"
    "       orvane shot ADDRESS -o FILE.png [--model D|P|N]\n"
    "  ADDRESS    opened in the handset window at start, as if typed into the address\n"
    "             box and Go pressed: an http://, https:// or file:// address, or a local path\n"
    "  --version  print the version\n"
    "  -h, --help print this help\n"
    "`orvane convert --help` and `orvane shot --help` explain those commands.\n";

} // namespace

std::optional<int> WindowCommand::parse(const QStringList& words)
{
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser parser;
    std::optional<QString> error = CommandLine::parse(parser, {version}, words);
    const bool help = !error && CommandLine::helpAsked(parser);
    if (!error && !help && parser.isSet(version)) {
        std::puts("orvane " ORVANE_VERSION);
        return 0;
    }
    if (!error && !help) {
        const QStringList addresses = parser.positionalArguments();
        if (addresses.size() > 1)
            error = QStringLiteral("more than one ADDRESS given");
        else
            m_address = addresses.value(0);
    }
    return CommandLine::stopForUsage("", kUsage, error, help);
}

} // namespace orvane
