#pragma once
// The figures every benchmark prints, as run_all.sh and warc_bench.sh read
// them, and a process's memory from /proc. Nothing of Qt: the benchmarks
// that measure a server's memory include no web engine.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// ---------------------------------------------------------------- statistics

struct Stats {
    double median = 0, p10 = 0, p90 = 0, min = 0, max = 0;
    int n = 0;
};

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = p * double(v.size() - 1);
    const std::size_t lo = std::size_t(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

inline Stats stats(const std::vector<double>& v)
{
    Stats s;
    s.n = int(v.size());
    if (v.empty())
        return s;
    s.median = percentile(v, 0.5);
    s.p10 = percentile(v, 0.1);
    s.p90 = percentile(v, 0.9);
    s.min = *std::min_element(v.begin(), v.end());
    s.max = *std::max_element(v.begin(), v.end());
    return s;
}

// One machine-readable line per figure, read by run_all.sh:
//   RESULT <name> median p10 p90 min max n
inline void printResult(const char* name, const std::vector<double>& v)
{
    const Stats s = stats(v);
    std::printf("RESULT %s %.2f %.2f %.2f %.2f %.2f %d\n", name, s.median, s.p10, s.p90, s.min, s.max, s.n);
    std::fflush(stdout);
}

inline void printValue(const char* name, double value)
{
    std::printf("RESULT %s %.2f %.2f %.2f %.2f %.2f 1\n", name, value, value, value, value, value);
    std::fflush(stdout);
}

// A field of /proc/PID/status, in KiB (VmRSS, VmHWM, ...); PID "self" for
// this process.
inline long statusKiB(const std::string& pid, const char* key)
{
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

} // namespace bench
