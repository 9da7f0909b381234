// "orvane check" on a folder: a generated mirror of 10,000 pages of about
// 5 KB each (no images to fetch), checked on one core and on every core.
// Reports pages per second; the goal is 2,000 on two cores. Then the same
// mirror served as a site on 127.0.0.1 and crawled from one page, link by
// link, 2,000 pages: the goal is 200 pages per second.

#include "check/SiteCheck.h"
#include "source/SiteFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 10000;

// Shift-JIS text of the kind portal sites carried.
const char* const kSentences[] = {
    "\x8D\xA1\x93\xFA\x82\xCC\x93\x56\x8B\x43\x82\xCD\x90\xB0\x82\xEA\x82\xCC\x82\xBF\x93\xDC\x82\xE8\x82\xC5\x82"
    "\xB7\x81\x42", // 今日の天気は晴れのち曇りです。
    "\x8D\x7E\x90\x85\x8A\x6D\x97\xA6\x82\xCD\x8C\xDF\x91\x4F\x82\xAA\x82\x50\x82\x4F\x81\x93\x81\x41\x8C\xDF\x8C"
    "\xE3\x82\xAA\x82\x52\x82\x4F\x81\x93\x82\xC5\x82\xB7\x81\x42", // 降水確率は午前が１０％、午後が３０％です。
    "\x8D\xC5\x90\x56\x83\x6A\x83\x85\x81\x5B\x83\x58\x82\xF0\x96\x88\x93\xFA\x82\xA8\x93\xCD\x82\xAF\x82\xB5\x82"
    "\xDC\x82\xB7\x81\x42", // 最新ニュースを毎日お届けします。
    "\x90\xE8\x82\xA2\x82\xCC\x83\x79\x81\x5B\x83\x57\x82\xC5\x82\xCD\x8D\xA1\x93\xFA\x82\xCC\x89\x5E\x90\xA8\x82"
    "\xAA\x82\xED\x82\xA9\x82\xE8\x82\xDC\x82\xB7\x81\x42", // 占いのページでは今日の運勢がわかります。
    "\x92\x85\x90\x4D\x83\x81\x83\x8D\x83\x66\x83\x42\x82\xF0\x96\x88\x8F\x54\x8D\x58\x90\x56\x82\xB5\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB7\x81\x42", // 着信メロディを毎週更新しています。
    "\x82\xB2\x88\xD3\x8C\xA9\x81\x45\x82\xB2\x8A\xB4\x91\x7A\x82\xF0\x82\xA8\x91\xD2\x82\xBF\x82\xB5\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB7\x81\x42", // ご意見・ご感想をお待ちしています。
    "\x91\xD2\x82\xBF\x8E\xF3\x82\xAF\x89\xE6\x96\xCA\x82\xF0\x83\x5F\x83\x45\x83\x93\x83\x8D\x81\x5B\x83\x68\x82"
    "\xC5\x82\xAB\x82\xDC\x82\xB7\x81\x42", // 待ち受け画面をダウンロードできます。
    "\x8F\xE6\x8A\xB7\x88\xC4\x93\xE0\x82\xC5\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8D\x8F\x82\xF0\x92\xB2\x82\xD7\x82"
    "\xE7\x82\xEA\x82\xDC\x82\xB7\x81\x42", // 乗換案内で終電の時刻を調べられます。
};

// The menu's entries, one a dial key.
const char* const kMenu[] = {
    "\x83\x6A\x83\x85\x81\x5B\x83\x58", // ニュース
    "\x93\x56\x8B\x43\x97\x5C\x95\xF1", // 天気予報
    "\x90\xE8\x82\xA2", // 占い
    "\x92\x85\x83\x81\x83\x8D", // 着メロ
    "\x91\xD2\x82\xBF\x8E\xF3\x82\xAF", // 待ち受け
    "\x83\x51\x81\x5B\x83\x80", // ゲーム
    "\x83\x58\x83\x7C\x81\x5B\x83\x63", // スポーツ
    "\x8F\xE6\x8A\xB7\x88\xC4\x93\xE0", // 乗換案内
    "\x92\x6E\x90\x7D", // 地図
    "\x82\xA8\x96\xE2\x82\xA2\x8D\x87\x82\xED\x82\xB9", // お問い合わせ
};

const std::string kSiteName = "\x83\x82\x83\x6F\x83\x43\x83\x8B\x8F\xEE\x95\xF1\x8B\xC7"; // モバイル情報局
const std::string kBasicEmoji[] = {"\xF8\x9F", "\xF8\xA0", "\xF8\xA1", "\xF8\xA2"}; // sun, cloud, rain, snow

// Pages of the kinds a mirror holds, each just under the 5,120 bytes a 501i
// takes: a title and heading, a menu of ten keyed links to other pages,
// news in Shift-JIS with emoji, a search form on some, a few with later
// tags or a table; text to fill the rest.
std::string page(int n)
{
    const auto link = [n](int k) {
        const int to = (n * 7 + k * 13 + 1) % kPages;
        return "../d" + std::to_string(to % 100) + "/p" + std::to_string(to) + ".html";
    };
    std::string p = "<html><head><title>" + kSiteName + " " + std::to_string(n) + "</title></head><body>\r\n";
    p += "<center>" + kSiteName + "</center><hr>\r\n";
    for (int k = 0; k < 10; ++k)
        p += kBasicEmoji[k % 4] + "<a href=\"" + link(k) + "\" accesskey=\"" + std::to_string((k + 1) % 10) + "\">"
            + kMenu[k] + "</a><br>\r\n";
    p += "<hr>\r\n";
    if (n % 5 == 0)
        p += "<font color=\"red\">" + kBasicEmoji[0] + kSentences[0] + "</font><br>\r\n";
    if (n % 17 == 0)
        p += "<a href='x.html'>x</a><table><tr><td>t</td></tr></table>\r\n";
    if (n % 3 == 0)
        p += "<form action=\"/cgi-bin/search.cgi\" method=\"get\"><input type=\"text\" name=\"q\" size=\"10\">"
             "<select name=\"area\"><option value=\"1\">\x93\x8C\x8B\x9E<option value=\"2\">\x91\xE5\x8D\xE3</select>"
             "<input type=\"submit\" value=\"\x8C\x9F\x8D\xF5\"></form>\r\n";
    const std::string end = "<hr><a href=\"/index.html\" accesskey=\"#\">\x83\x67\x83\x62\x83\x76\x82\xD6</a>"
                            "<br>&copy;"
        + kSiteName + "</body></html>\r\n";
    // Paragraphs of news, then full-width spaces, up to the page's size.
    const std::size_t size = 5119 - std::size_t(n % 64);
    for (int k = 0;; ++k) {
        std::string paragraph = "<p>" + kBasicEmoji[(n + k) % 4];
        for (int s = 0; s < 3; ++s)
            paragraph += kSentences[(n + k * 3 + s) % std::size(kSentences)];
        paragraph += "&#63647;</p>\r\n";
        if (p.size() + paragraph.size() + end.size() > size)
            break;
        p += paragraph;
    }
    while (p.size() + end.size() + 2 <= size)
        p += "\x81\x40";
    if (p.size() + end.size() < size)
        p += ' ';
    return p + end;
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
        std::size_t findings = 0;
        pages += check.run(threads, [&findings](const orvane::CheckedPage& page, std::size_t, bool) {
            findings += page.report.findings.size();
        });
        benchmark::DoNotOptimize(findings);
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
        std::size_t findings = 0;
        pages += check.run(0, [&findings](const orvane::CheckedPage& page, std::size_t, bool) {
            findings += page.report.findings.size();
        });
        benchmark::DoNotOptimize(findings);
    }
    state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CrawlSite)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_CheckCommand(benchmark::State& state)
{
    static const char* const kFormats[] = {"text", "json", "gcc"};
    const QString format = QString::fromLatin1(kFormats[state.range(0)]);
    state.SetLabel(format.toStdString());
    const QString folder = mirror().dir.path();
    std::size_t pages = 0;
    for (auto _ : state) {
        QProcess check;
        check.setStandardOutputFile(QProcess::nullDevice());
        check.setStandardErrorFile(QProcess::nullDevice());
        check.start(
            QStringLiteral(ORVANE_EXE), {QStringLiteral("check"), QStringLiteral("--format=") + format, folder});
        // Findings make the exit status 1; only a run that did not end is a failure.
        if (!check.waitForFinished(600000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() > 1) {
            state.SkipWithError("orvane check did not finish");
            return;
        }
        pages += kPages;
    }
    state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckCommand)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the crawl's fetches and the site's server
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
