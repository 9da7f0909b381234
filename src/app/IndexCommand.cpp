/*
 * Runs `orvane index`. parse() collects the file names. run() maps each WARC file and builds its
 * CDXJ index through WarcServer::writeIndex, whose percent callback redraws one progress line on
 * standard error. It then reports the counts on standard output. A failure with one file is
 * reported and the loop moves on to the next file.
 */
#include "app/IndexCommand.h"

#include "app/CommandLine.h"
#include "core/CdxjIndex.h"
#include "source/WarcServer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace orvane {

namespace {

const char* const kUsage = QT_TRANSLATE_NOOP("IndexCommand",
    "usage: orvane index FILE...\n"
    "  FILE       a WARC file (.warc, or .warc.gz with a gzip member per record);\n"
    "             its index goes to FILE.cdxj beside it, or to the user's cache\n"
    "             folder when that folder cannot be written\n"
    "  -h, --help print this help\n"
    "A progress line is shown on standard error while each file is read.\n");

} // namespace

std::optional<int> IndexCommand::parse(const QStringList& words)
{
    QCommandLineParser parser;
    // No options beyond -h and --help, so every other word is a file name.
    Expected<void, QString> parsed = commandline::parse(parser, {}, words);
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        m_files = parser.positionalArguments();
        if (m_files.isEmpty())
            parsed = Unexpected(tr("no FILE given"));
    }
    return commandline::stopForUsage("index", tr(kUsage), parsed, help);
}

int IndexCommand::run() const
{
    // Becomes false on any failure or partial index, and decides the exit status.
    bool whole = true;
    for (const QString& name : m_files) {
        // Mapped, not loaded: the archive may be far larger than memory.
        QFile file(name);
        const auto text = WarcServer::mapArchive(file);
        if (!text) {
            commandline::fail("index", text.error());
            whole = false;
            continue;
        }
        // The name in the local 8-bit form, for printing with printf.
        const QByteArray shown = QFile::encodeName(name);
        bool progressShown = false;
        const auto written = WarcServer::writeIndex(name, *text, [&](int percent) {
            // "\r" returns to the start of the line, so each percent overwrites the last one. The
            // flush shows the line even though it has no newline.
            std::fprintf(stderr, "\rorvane index: %s %3d%%", shown.constData(), percent);
            std::fflush(stderr);
            progressShown = true;
        });
        if (progressShown) // a file that is no archive is refused before any
            std::fprintf(stderr, "\n");
        if (!written) {
            commandline::fail("index", written.error());
            whole = false;
            continue;
        }
        const WarcIndex& index = *written;
        const QString out = WarcServer::indexPathFor(name);
        std::printf("%s\n",
            tr("%1: %2 records, %3 pages and pictures indexed in %4")
                .arg(name, QString::number(index.records), QString::number(index.entries), out)
                .toUtf8()
                .constData());
        // Records whose index line is too long are skipped and counted separately. The limit is
        // printed in KB by integer division, so it rounds down.
        if (index.tooLong > 0)
            std::printf("%s\n",
                tr("%1: %2 records left out, their index line over %3 KB")
                    .arg(name, QString::number(index.tooLong), QString::number(kLongestCdxjLine / 1024))
                    .toUtf8()
                    .constData());
        // A fault means indexing stopped partway. The lines written before it stay, but the file
        // counts as not indexed whole.
        if (index.fault) {
            commandline::fail("index",
                tr("%1: %2; the records before it are indexed").arg(name, QString::fromStdString(*index.fault)));
            whole = false;
        }
    }
    // Exits 0 only when every file was indexed without any failure or fault.
    return whole ? 0 : commandline::kExitFailure;
}

} // namespace orvane
