#pragma once
// The most any page or picture read from outside may be, however it comes.

#include <cstdint>

namespace orvane {

// An i-mode page is a few kilobytes; a body past this is no page of
// theirs, and reading it whole would only eat memory.
inline constexpr std::int64_t kMaxPageBytes = 4 * 1024 * 1024;

} // namespace orvane
