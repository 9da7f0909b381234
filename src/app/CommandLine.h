#pragma once
// What every command line shares: the exit statuses, the one-line error, the
// words read before any application object exists, and one way of parsing
// them with --help and bad options handled alike.

#include "core/Expected.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace orvane::commandline {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The words after the program's name, decoded as the application object
// would decode them. Help and bad options are answered from these alone: no
// display is needed to say how the program is used.
QStringList words(int argc, char* argv[]);

// One line on standard error naming the command and the cause. command:
// "convert", "shot", or empty for the window's own command line.
int fail(const char* command, const QString& message, int status = kExitFailure);

// Parses words with options and -h/--help. Every option is a word of its own
// (-o FILE, --json, --url=PAGE_URL) and "-" is a positional word. Fails
// with the reason when the words do not parse, naming the option as typed.
Expected<void, QString> parse(
    QCommandLineParser& parser, const QList<QCommandLineOption>& options, const QStringList& words);

// A file given on the command line, absolute against the folder the
// command was started in: the window may work in another folder later.
QString pathFromStart(const QString& path, const QString& startFolder);

// An ADDRESS given on the command line, the same way: a path that is there
// (or that starts with ./ or ../) made absolute; an address with a scheme,
// "-" and a bare word that names nothing there (a web host) as given.
QString addressFromStart(const QString& address, const QString& startFolder);

// Whether parse() found -h or --help.
bool helpAsked(const QCommandLineParser& parser);

// The reason for a bad command line as its one line, or the usage on
// standard output for --help. Returns the exit status when the command stops
// there.
std::optional<int> stopForUsage(
    const char* command, const QString& usage, const Expected<void, QString>& parsed, bool help);

} // namespace orvane::commandline
