// Throughput of the page converter on realistic pages and on inputs built to
// find super-linear behaviour. Every input is generated here, deterministically,
// so the numbers do not depend on files on disk.
//
// After the Google Benchmark run, main() times each adversarial kind at 1 MB
// and at 10 MB once more and prints a short table against the goals:
//   - a realistic 1 MB page converts at >= 150 MB/s;
//   - for every adversarial kind, the cost per byte at 10 MB is at most 1.3x
//     the cost per byte at 1 MB (i.e. the converter stays linear).

#include "core/PageConverter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t {1} << 20;

// Japanese text, Shift-JIS (cp932) bytes. Some trail bytes are ASCII
// ('[', '|', 'V', '\x5C' ...), which is exactly what makes the converter's
// character stepping matter.
constexpr const char* kPortalTitle = "\x82\xA8\x82\xE9\x82\xD7\x81[\x82\xF1 \x83|\x81[\x83^\x83\x8B";
constexpr const char* kTodayWeather = "\x8D\xA1\x93\xFA\x82\xCC\x93V\x8B"
                                      "C";
constexpr const char* kTokyo = "\x93\x8C\x8B\x9E \x90\xB0\x82\xEA \x82P\x82W\x81\x8E";
constexpr const char* kOsaka
    = "\x91\xE5\x8D\xE3 \x82\xAD\x82\xE0\x82\xE8\x8E\x9E\x81X\x89J \x8D~\x90\x85\x8Am\x97\xA6\x82U\x82O\x81\x93";
constexpr const char* kFeature = "\x96{\x93\xFA\x82\xCC\x93\xC1\x8FW\x81"
                                 "F\x8Ft\x82\xCC\x90V\x90\xB6\x8A\x88\x89\x9E\x89\x87"
                                 "\x83L\x83\x83\x83\x93\x83y\x81[\x83\x93\x8E\xC0\x8E{\x92\x86\x81I";
constexpr const char* kDetails
    = "\x8F\xDA\x82\xB5\x82\xAD\x82\xCD\x82\xB1\x82\xBF\x82\xE7\x82\xF0\x82\xB2\x97\x97\x82\xAD"
      "\x82\xBE\x82\xB3\x82\xA2\x81"
      "B";
constexpr const char* kMarket = "\x8A\x94\x89\xBF\x81"
                                "E\x88\xD7\x91\xD6\x82\xCC\x8D\xC5\x90V\x8F\xEE\x95\xF1\x82\xF0\x82\xA8"
                                "\x93\xCD\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81"
                                "B";
constexpr const char* kSearch = "\x8C\x9F\x8D\xF5";

struct Link {
    const char* href; // "%d" is replaced by the block number
    const char* key;
    const char* label;
};

// Relative, site-absolute and full addresses, every access key, full-width
// and half-width katakana labels.
constexpr Link kLinks[] = {
    {"weather%d.html", "1",
        "\x93V\x8B"
        "C\x97\x5C\x95\xF1"},
    {"news%d.html", "2", "\xC6\xAD\xB0\xBD"},
    {"fortune/today%d.html", "3", "\x8D\xA1\x93\xFA\x82\xCC\x90\xE8\x82\xA2"},
    {"search.html?p=%d", "4", "\xBB\xB2\xC4\x93\xE0\x8C\x9F\x8D\xF5"},
    {"info/about%d.html", "5",
        "\x82\xB1\x82\xCC\x83T\x83"
        "C\x83g\x82\xC9\x82\xC2\x82\xA2\x82\xC4"},
    {"/weather/week%d.html", "6",
        "\x8FT\x8A\xD4\x93V\x8B"
        "C"},
    {"/fortune/blood%d.html", "7", "\x8C\x8C\x89t\x8C^\x90\xE8\x82\xA2"},
    {"http://example.org/links%d.html", "8", "\x83\x8A\x83\x93\x83N\x8FW"},
    {"http://example.com/imode/menu%d.html", "9", "i\xD3\xB0\xC4\xDE\x8F\xEE\x95\xF1"},
    {"index.html#%d", "0",
        "\x83g\x83"
        "b\x83v(\x8D\xC4\x95\x5C\x8E\xA6)"},
    {"./news%d.html", "*", "\xC6\xAD\xB0\xBD\x91\xAC\x95\xF1"},
    {"info/../opinion%d.html", "#", "\x82\xB2\x88\xD3\x8C\xA9\x94\xA0"},
};

std::string format(const char* pattern, int n)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

std::string pageHead()
{
    std::string s;
    s += "<html>\r\n<head>\r\n<title>";
    s += kPortalTitle;
    s += "</title>\r\n</head>\r\n<body bgcolor=\"#ffffff\" text=\"#000000\">\r\n";
    s += "<center><img src=\"img/logo.gif\"><br>\r\n<font color=\"#0000ff\">";
    s += kPortalTitle;
    s += "</font></center>\r\n<hr>\r\n";
    return s;
}

std::string pageTail()
{
    std::string s;
    s += "<hr>\r\n<form action=\"search.html\" method=\"get\"><input type=\"text\" name=\"q\">";
    s += "<input type=\"submit\" value=\"";
    s += kSearch;
    s += "\"></form>\r\n<center><font color=\"#808080\">(C)";
    s += kPortalTitle;
    s += "</font></center>\r\n</body>\r\n</html>\r\n";
    return s;
}

// One screenful of portal content; `n` varies addresses, emoji and images so
// that repeated blocks are not byte-identical.
std::string pageBlock(int n)
{
    std::string s;
    s += kTodayWeather;
    s += " /<br>\r\n&#";
    s += std::to_string(63647 + n % 4);
    s += ";";
    s += kTokyo;
    s += "<br>\r\n";
    s += kOsaka;
    s += (n % 2) ? "\xF8\xA0" : "\xF8\x9F"; // raw emoji
    s += "<br>\r\n<hr>\r\n";
    for (int k = 0; k < 12; ++k) {
        const Link& l = kLinks[k];
        if (k < 10) {
            s += "&#";
            s += std::to_string(63879 + k);
            s += ";";
        } else {
            s += "[";
            s += l.key;
            s += "]";
        }
        s += "<a href=\"";
        s += format(l.href, n);
        s += "\" accesskey=\"";
        s += l.key;
        s += "\">";
        s += l.label;
        s += "</a><br>\r\n";
    }
    s += "<hr>\r\n";
    s += kFeature;
    s += "<br>\r\n";
    s += kDetails;
    s += "\xF9\x80<br>\r\n"; // raw emoji from the second lead byte
    s += format("<img src=\"img/banner%d.gif\" width=\"96\" height=\"24\"><br>\r\n", n % 7);
    s += kMarket;
    s += "<br>\r\n";
    return s;
}

// A complete page of about `target` bytes: head, as many blocks as fit, tail.
std::string realisticPage(std::size_t target)
{
    const std::string head = pageHead();
    const std::string tail = pageTail();
    std::string s = head;
    for (int n = 0;; ++n) {
        std::string block = pageBlock(n);
        if (n > 0 && s.size() + block.size() + tail.size() > target)
            break;
        s += block;
    }
    s += tail;
    return s;
}

// `unit` repeated as many whole times as fit in `target` bytes.
std::string repeated(std::string_view unit, std::size_t target)
{
    std::string s;
    const std::size_t count = target / unit.size();
    s.reserve(count * unit.size());
    for (std::size_t i = 0; i < count; ++i)
        s.append(unit);
    return s;
}

// Adversarial kinds:
//  numref   - one fragment with no '>' made of numeric references only
//  emoji    - one fragment made of raw emoji characters only
//  tinyfrag - nothing but fragments of three characters, the shortest the
//             converter rewrites ("<b>" would be dropped, not rewritten)
struct AdversarialKind {
    const char* name;
    std::string_view unit;
};

constexpr AdversarialKind kAdversarial[] = {
    {"numref", "&#63647;"},
    {"emoji", "\xF8\x9F"},
    {"tinyfrag", "<br>abc>"},
};

struct Input {
    std::string name;
    std::string bytes;
};

std::vector<Input>& inputs()
{
    static std::vector<Input> all = [] {
        std::vector<Input> v;
        v.push_back({"realistic_5KB", realisticPage(5 * 1024)});
        v.push_back({"realistic_1MB", realisticPage(kMiB)});
        for (const auto& kind : kAdversarial) {
            v.push_back({std::string(kind.name) + "_1MB", repeated(kind.unit, kMiB)});
            v.push_back({std::string(kind.name) + "_10MB", repeated(kind.unit, 10 * kMiB)});
        }
        return v;
    }();
    return all;
}

const std::string& inputBytes(const std::string& name)
{
    for (const auto& in : inputs())
        if (in.name == name)
            return in.bytes;
    std::fprintf(stderr, "converter_bench: no input named %s\n", name.c_str());
    std::abort();
}

orvane::PageState freshState()
{
    orvane::PageState st;
    st.SiteRoot = "http://host.example/";
    st.BaseDir = "http://host.example/i/menu/";
    return st;
}

std::size_t convertOnce(std::string_view page)
{
    orvane::PageState st = freshState();
    const std::string out = orvane::ConvertPageText(page, st);
    benchmark::DoNotOptimize(out.data());
    return out.size();
}

void BM_convert(benchmark::State& state, const Input* in)
{
    std::size_t outSize = 0;
    for (auto _ : state)
        outSize = convertOnce(in->bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in->bytes.size()));
    state.counters["out/in"] = static_cast<double>(outSize) / static_cast<double>(in->bytes.size());
}

// The physical reference: copying the same bytes once.
void BM_memcpy(benchmark::State& state, const Input* in)
{
    std::string dst(in->bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(dst.data(), in->bytes.data(), in->bytes.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in->bytes.size()));
}

// Median wall time of `runs` calls of `work`, in seconds.
double medianSeconds(const std::function<void()>& work, int runs)
{
    std::vector<double> t;
    t.reserve(runs);
    work(); // warm caches and the allocator
    for (int r = 0; r < runs; ++r) {
        const auto a = std::chrono::steady_clock::now();
        work();
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double>(b - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double convertSeconds(const std::string& page, int runs)
{
    return medianSeconds([&] { convertOnce(page); }, runs);
}

// The same ratio for a plain copy shows how much of a rise comes from the
// memory hierarchy (10 MB no longer fits in cache) rather than the converter.
double copySeconds(const std::string& page, int runs)
{
    std::string dst(page.size(), '\0');
    return medianSeconds(
        [&] {
            std::memcpy(dst.data(), page.data(), page.size());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        },
        runs);
}

int printSummary()
{
    constexpr double kThroughputGoal = 150.0; // MB/s
    constexpr double kRatioGoal = 1.30;
    int missed = 0;

    std::printf("\n=== converter summary (median wall time) ===\n");
    {
        const std::string& page = inputBytes("realistic_1MB");
        const double sec = convertSeconds(page, 21);
        const double mbps = static_cast<double>(page.size()) / sec / 1e6;
        const bool ok = mbps >= kThroughputGoal;
        missed += !ok;
        std::printf(
            "realistic_1MB   %8.1f MB/s   (goal >= %.0f MB/s)   %s\n", mbps, kThroughputGoal, ok ? "OK" : "MISSED");
    }
    std::printf(
        "\n%-10s %12s %12s %26s   %s\n", "kind", "1MB ns/B", "10MB ns/B", "ratio 10MB/1MB per byte", "memcpy ratio");
    for (const auto& kind : kAdversarial) {
        const std::string& small = inputBytes(std::string(kind.name) + "_1MB");
        const std::string& large = inputBytes(std::string(kind.name) + "_10MB");
        const double perByteSmall = convertSeconds(small, 9) / static_cast<double>(small.size());
        const double perByteLarge = convertSeconds(large, 5) / static_cast<double>(large.size());
        const double ratio = perByteLarge / perByteSmall;
        const double copyRatio = (copySeconds(large, 9) / static_cast<double>(large.size()))
            / (copySeconds(small, 9) / static_cast<double>(small.size()));
        const bool ok = ratio <= kRatioGoal;
        missed += !ok;
        std::printf("%-10s %12.3f %12.3f %6.2f (goal <= %.2f) %-6s   %.2f\n", kind.name, perByteSmall * 1e9,
            perByteLarge * 1e9, ratio, kRatioGoal, ok ? "OK" : "MISSED", copyRatio);
    }
    std::printf("\n%d goal(s) missed\n", missed);
    return missed;
}

// For perf/callgrind: converts one input over and over, nothing else.
// NAME or NAME:RUNS, e.g. --profile=emoji_10MB:20
int profile(const std::string& arg)
{
    const std::size_t colon = arg.find(':');
    const std::string name = arg.substr(0, colon);
    const int runs = colon == std::string::npos ? 50 : std::atoi(arg.c_str() + colon + 1);
    const std::string& page = inputBytes(name);
    std::size_t total = 0;
    for (int r = 0; r < runs; ++r)
        total += convertOnce(page);
    std::printf("%s: %d runs, %zu output bytes\n", name.c_str(), runs, total);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Outputs of the 10 MB pages run to 30-130 MB. glibc hands any block
    // over 32 MB straight from the kernel and back, so each call would pay
    // for faulting in fresh pages, 4 KB at a time, while the 1 MB pages reuse
    // the heap. Keeping large blocks on the heap too measures the converter
    // alike at both sizes, which is what the per-byte ratio is for.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    for (const Input& in : inputs()) {
        benchmark::RegisterBenchmark(("BM_convert/" + in.name).c_str(), BM_convert, &in)->MinTime(0.3);
        benchmark::RegisterBenchmark(("BM_memcpy/" + in.name).c_str(), BM_memcpy, &in)->MinTime(0.2);
    }

    benchmark::Initialize(&argc, argv);
    bool summary = true;
    std::vector<char*> rest {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no_summary")
            summary = false;
        else if (arg.substr(0, 10) == "--profile=")
            return profile(std::string(arg.substr(10)));
        else
            rest.push_back(argv[i]);
    }
    if (benchmark::ReportUnrecognizedArguments(static_cast<int>(rest.size()), rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (summary)
        printSummary();
    // The goals are reported, not enforced: a slow shared machine must not
    // turn a benchmark run into a failure.
    return 0;
}
