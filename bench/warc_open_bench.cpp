// Opening an indexed WARC archive as `orvane --warc FILE` does, and what
// the archive's server holds after being browsed.
//
//   warc_open_bench FILE [--pages=N]
//
// Times WarcServer::open with the index already made, then one GET of its
// contents page (the page the window shows first); then asks for N pages
// (default 200) spread over the index by their Wayback addresses,
// root()/web/<timestamp>id_/<address>, and prints this process's memory.
// One line per figure: RESULT <name> median p10 p90 min max n.

#include "WarcBenchSupport.h"

#include "source/WarcServer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double statusMiB(const char* key)
{
    return double(warcbench::selfStatusKiB(key)) / 1024.0;
}

// Resident MiB of the mappings of files whose name ends so (the archive and
// its index are read mapped: their pages count in the RSS while mapped).
double mappedMiB(const std::string& ending)
{
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool counting = false;
    long kib = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (counting)
                kib += std::strtol(line.c_str() + 4, nullptr, 10);
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            counting
                = line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
        }
    }
    return double(kib) / 1024.0;
}

void printMemory(const char* when)
{
    std::printf("MEMORY %s VmRSS %.1f VmHWM %.1f RssAnon %.1f RssFile %.1f (archive %.1f, index %.1f) MiB\n", when,
        statusMiB("VmRSS"), statusMiB("VmHWM"), statusMiB("RssAnon"), statusMiB("RssFile"), mappedMiB(".warc.gz"),
        mappedMiB(".cdxj"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString file;
    int pages = 200;
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--pages=")))
            pages = arg.mid(8).toInt();
        else if (!arg.startsWith(QLatin1String("--")) && file.isEmpty())
            file = arg;
        else {
            std::fprintf(stderr, "usage: warc_open_bench FILE [--pages=N]\n");
            return 2;
        }
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: warc_open_bench FILE [--pages=N]\n");
        return 2;
    }
    // Timed with the index there: making it is orvane index's figure.
    const QString indexPath = orvane::WarcServer::indexPathFor(file);
    if (!QFileInfo(indexPath).exists() || QFileInfo(indexPath).lastModified() < QFileInfo(file).lastModified()) {
        std::fprintf(stderr, "warc_open_bench: no current index %s: run orvane index first\n", qPrintable(indexPath));
        return 1;
    }
    QNetworkAccessManager network;
    printMemory("start");

    QElapsedTimer clock;
    clock.start();
    auto opened = orvane::WarcServer::open({file});
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    if (!opened) {
        std::fprintf(stderr, "warc_open_bench: %s\n", qPrintable(opened.error()));
        return 1;
    }
    const std::unique_ptr<orvane::WarcServer> server = std::move(*opened);
    const warcbench::Fetched contents = warcbench::fetch(network, server->root());
    const double totalMs = double(clock.nsecsElapsed()) / 1e6;
    if (contents.status != 200 || contents.body.isEmpty()) {
        std::fprintf(
            stderr, "warc_open_bench: contents page: status %d %s\n", contents.status, qPrintable(contents.error));
        return 1;
    }
    warcbench::printValue("open_ms", openMs);
    warcbench::printValue("contents_ms", totalMs - openMs);
    warcbench::printValue("open_contents_ms", totalMs);
    std::printf("CONTENTS %lld bytes, %lld links\n", static_cast<long long>(contents.body.size()),
        static_cast<long long>(contents.body.count("<a href")));
    printMemory("opened");

    // Picking the pages reads a line here and there; it is not timed.
    const std::vector<orvane::CdxjEntry> picked = warcbench::samplePages(indexPath, pages);
    std::vector<double> times;
    int failures = 0;
    QString root = server->root().toString();
    for (const orvane::CdxjEntry& entry : picked) {
        const QUrl address(root
            + QStringLiteral("web/%1id_/%2")
                  .arg(QString::fromStdString(entry.timestamp), QString::fromStdString(entry.url)));
        clock.restart();
        const warcbench::Fetched page = warcbench::fetch(network, address);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (page.status != 200 || page.body.isEmpty()) {
            if (++failures <= 5)
                std::fprintf(stderr, "warc_open_bench: %s: status %d %s\n", qPrintable(address.toString()), page.status,
                    qPrintable(page.error));
            continue;
        }
        times.push_back(ms);
    }
    warcbench::printResult("page_ms", times);
    std::printf("FAILURES pages %d of %zu\n", failures, picked.size());
    printMemory("browsed");
    warcbench::printValue("peak_rss_mib", statusMiB("VmHWM"));
    warcbench::printValue("rss_mib", statusMiB("VmRSS"));
    warcbench::printValue("rss_anon_mib", statusMiB("RssAnon"));
    warcbench::printValue("rss_archive_mib", mappedMiB(".warc.gz") + mappedMiB(".warc"));
    warcbench::printValue("rss_index_mib", mappedMiB(".cdxj"));
    return failures == 0 && !picked.empty() ? 0 : 1;
}
