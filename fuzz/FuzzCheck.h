#pragma once
// A broken invariant stops the fuzz target at once, so libFuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>

namespace orvane::fuzz {

[[noreturn]] inline void fail(const char* target, const char* what)
{
    std::fprintf(stderr, "%s invariant broken: %s\n", target, what);
    std::abort();
}

} // namespace orvane::fuzz

// Each target defines FUZZ_TARGET_NAME before including this header.
#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::orvane::fuzz::fail(FUZZ_TARGET_NAME, #cond);                                                             \
    } while (0)
