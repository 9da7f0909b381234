// "orvane check" on a folder: a generated mirror of 10,000 pages (no
// images to fetch), checked on one core and on every core. Reports pages per
// second; the goal is 2,000 on two cores. Then the same mirror served as a
// site on 127.0.0.1 and crawled from one page, link by link, 2,000 pages:
// the goal is 200 pages per second.

#include "check/SiteCheck.h"
#include "source/SiteFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 10000;

// Pages of the kinds a mirror holds: menus with keyed links, text with
// emoji, a few with later tags, 1 to 3 KB each.
std::string page(int n)
{
    std::string p = "<html><head><title>Page " + std::to_string(n) + "</title></head><body>\r\n";
    p += "<center>\x83\x81\x83\x6A\x83\x85\x81\x5B</center><hr>\r\n";
    for (int k = 0; k < 10; ++k) {
        const int to = (n * 7 + k) % kPages;
        p += "<a href=\"../d" + std::to_string(to % 100) + "/p" + std::to_string(to) + ".html\" accesskey=\""
            + std::to_string(k) + "\">\x83\x8A\x83\x93\x83\x4E " + std::to_string(k) + "</a><br>\r\n";
    }
    if (n % 5 == 0)
        p += "<font color=\"red\">\xF8\x9F \x90\xB0\x82\xEA</font><br>\r\n";
    if (n % 17 == 0)
        p += "<a href='x.html'>x</a><table><tr><td>t</td></tr></table>\r\n";
    const int paragraphs = 5 + n % 20;
    for (int k = 0; k < paragraphs; ++k)
        p += "<p>\x8D\xA1\x93\xFA\x82\xCC\x93\x56\x8B\x43\x82\xCD\x90\xB0\x82\xEA\x82\xC5\x82\xB7&#63647;</p>\r\n";
    return p + "<a href=\"/index.html\" accesskey=\"#\">top</a></body></html>\r\n";
}

struct Mirror {
    QTemporaryDir dir;
    Mirror()
    {
        for (int n = 0; n < kPages; ++n) {
            const QString folder = dir.filePath(QStringLiteral("d%1").arg(n % 100));
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/p%1.html").arg(n));
            if (file.open(QIODevice::WriteOnly)) {
                const std::string bytes = page(n);
                file.write(bytes.data(), qint64(bytes.size()));
            }
        }
    }
};

Mirror& mirror()
{
    static Mirror m;
    return m;
}

void BM_CheckMirror(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const QString folder = mirror().dir.path();
    std::size_t pages = 0;
    for (auto _ : state) {
        orvane::SiteCheck check(*orvane::facts::screenFor('P'), "DoCoMo/1.0/P501i");
        check.add(folder);
        const auto reports = check.run(threads);
        pages += reports.size();
        benchmark::DoNotOptimize(reports.data());
    }
    state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckMirror)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_CrawlSite(benchmark::State& state)
{
    auto site = orvane::SiteFolder::open(mirror().dir.path());
    if (!site) {
        state.SkipWithError(site.error().toStdString().c_str());
        return;
    }
    const QString start = (*site)->root().toString() + QStringLiteral("d0/p0.html");
    std::size_t pages = 0;
    for (auto _ : state) {
        orvane::SiteCheck check(*orvane::facts::screenFor('P'), "DoCoMo/1.0/P501i");
        check.crawl(start, int(state.range(0)));
        const auto reports = check.run();
        pages += reports.size();
        benchmark::DoNotOptimize(reports.data());
    }
    state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CrawlSite)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the crawl's fetches and the site's server
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
