// The handset's own dot screen: laying out a 5 KB page as a 501i showed it
// and drawing it in dots, as the window does for each page and `orvane shot
// --screen handset` for each picture. The page is generated here (Japanese
// text, links with access keys, rules, centring, emoji, a table and font
// tags the handset ignored), so the figures depend on no file.
//
// After the Google Benchmark run, main() prints the goal: layout and
// drawing of a 5 KB page in at most 2 ms (median of its own timed runs).

#include "core/HandsetLayout.h"
#include "pipeline/DotPainter.h"
#include "pipeline/DotScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// "今日の天気" and "東京 晴れ" in Shift-JIS, an emoji (sun), a half-width "ｶﾀｶﾅ".
constexpr const char* kWeather = "\x8D\xA1\x93\xFA\x82\xCC\x93V\x8B"
                                 "C";
constexpr const char* kTokyo = "\x93\x8C\x8B\x9E \x90\xB0\x82\xEA";
constexpr const char* kSun = "\xF8\x9F";
constexpr const char* kKana = "\xB6\xC0\xB6\xC5";

std::string fiveKilobytePage()
{
    std::string page = "<html><head><title>";
    page += kWeather;
    page += "</title></head><body><center>";
    page += kWeather;
    page += "</center><hr>";
    for (int k = 0; page.size() < 5000; ++k) {
        page += "<a href=\"p" + std::to_string(k) + ".html\" accesskey=\"" + std::to_string(k % 10) + "\">" + kSun
            + kTokyo + "</a> " + kKana + "<br><font color=\"red\">" + kWeather + "</font>";
        if (k % 4 == 3)
            page += "<table border=1><tr><td>" + std::string(kTokyo) + "</td></tr></table><hr>";
    }
    return page + "</body></html>";
}

QImage layOutAndDraw(const std::string& page)
{
    const orvane::PageLayout layout = orvane::layoutPage(page, 96);
    DotPainter::Screen screen;
    screen.widthDots = 96;
    screen.heightDots = 108;
    screen.selectedLink = 0;
    return DotPainter::paint(layout, screen, &DotScreen::glyphFor, {});
}

void BM_layout(benchmark::State& state)
{
    const std::string page = fiveKilobytePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(orvane::layoutPage(page, 96));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}
BENCHMARK(BM_layout)->Unit(benchmark::kMicrosecond);

void BM_layoutAndDraw(benchmark::State& state)
{
    const std::string page = fiveKilobytePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutAndDraw(page));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}
BENCHMARK(BM_layoutAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the emoji are drawn with the desktop's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The goal, on its own timed runs: glyphs already read, as in the window.
    const std::string page = fiveKilobytePage();
    layOutAndDraw(page);
    std::vector<double> ms;
    for (int run = 0; run < 200; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(layOutAndDraw(page));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("\nhandset screen, %zu-byte page: layout and drawing median %.3f ms (goal <= 2 ms: %s)\n", page.size(),
        median, median <= 2.0 ? "met" : "MISSED");
    return 0;
}
