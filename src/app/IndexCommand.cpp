#include "app/IndexCommand.h"

#include "app/CommandLine.h"
#include "core/WarcIndexer.h"
#include "platform/WholeFileWriter.h"
#include "source/WarcServer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace orvane {

namespace {

const char* const kUsage = "usage: orvane index FILE...\n"
                           "  FILE       a WARC file (.warc, or .warc.gz with a gzip member per record);\n"
                           "             its index goes to FILE.cdxj beside it, or to the user's cache\n"
                           "             folder when that folder cannot be written\n"
                           "  -h, --help print this help\n"
                           "A progress line is shown on standard error while each file is read.\n";

} // namespace

std::optional<int> IndexCommand::parse(const QStringList& words)
{
    QCommandLineParser parser;
    Expected<void, QString> parsed = commandline::parse(parser, {}, words);
    const bool help = parsed && commandline::helpAsked(parser);
    if (parsed && !help) {
        m_files = parser.positionalArguments();
        if (m_files.isEmpty())
            parsed = Unexpected(QStringLiteral("no FILE given"));
    }
    return commandline::stopForUsage("index", kUsage, parsed, help);
}

int IndexCommand::run() const
{
    bool whole = true;
    for (const QString& name : m_files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            commandline::fail("index", QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
            whole = false;
            continue;
        }
        const qint64 size = file.size();
        // Mapped, not loaded: the archive may be far larger than memory.
        const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
        if (size > 0 && !bytes) {
            commandline::fail("index", QStringLiteral("cannot map %1: %2").arg(name, file.errorString()));
            whole = false;
            continue;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes), std::size_t(size));
        const QByteArray shown = QFile::encodeName(name);
        const WarcIndex index = indexWarc(text, QFileInfo(name).fileName().toStdString(), [&](std::size_t read) {
            std::fprintf(stderr, "\rorvane index: %s %3d%%", shown.constData(),
                size ? int(read * 100 / std::size_t(size)) : 100);
            std::fflush(stderr);
        });
        std::fprintf(stderr, "\n");
        const QString out = WarcServer::indexPathFor(name);
        QDir().mkpath(QFileInfo(out).absolutePath());
        if (const auto written = WholeFileWriter(out, WholeFileWriter::Link::Replace).write(cdxjText(index));
            !written) {
            commandline::fail("index", QStringLiteral("cannot write %1: %2").arg(out, written.error()));
            whole = false;
            continue;
        }
        std::printf("%s: %zu records, %zu pages and pictures indexed in %s\n", shown.constData(), index.records,
            index.entries.size(), QFile::encodeName(out).constData());
        if (index.fault) {
            commandline::fail("index",
                QStringLiteral("%1: %2; the records before it are indexed")
                    .arg(name, QString::fromStdString(*index.fault)));
            whole = false;
        }
    }
    return whole ? 0 : commandline::kExitFailure;
}

} // namespace orvane
