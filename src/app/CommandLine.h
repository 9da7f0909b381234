#pragma once
// What the sub-commands share: exit statuses, the one-line error, and the
// usage text for a bad option or --help.

#include <QString>

#include <cstdio>
#include <optional>

namespace CommandLine {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// One line on standard error naming the command and the cause.
inline int fail(const char* command, const QString& message, int status = kExitFailure)
{
    std::fprintf(stderr, "orvane %s: %s\n", command, qPrintable(message));
    return status;
}

// After parsing: the usage and the reason for a bad command line, the usage
// alone for --help. Returns the exit status when the command stops there.
inline std::optional<int> stopForUsage(const char* command, const char* usage, const std::optional<QString>& error, bool help)
{
    if (error) {
        std::fputs(usage, stderr);
        return fail(command, *error, kExitUsage);
    }
    if (help) {
        std::fputs(usage, stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace CommandLine
