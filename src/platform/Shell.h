#pragma once
// Opens a document or an address with the desktop's program for it and
// returns at once; whether that worked is told later.

#include "platform/ShellOpening.h"

#include <QString>
#include <functional>

namespace Shell {

// What asks the desktop to open things.
inline constexpr const char* kOpener = "xdg-open";

// target: an http(s) or mailto address, or a local file path. The answer
// comes through the returned object.
ShellOpening* Run(const QString& target);

// Replaces the desktop opener: it says at once whether target opened, and
// the answer still comes later as the real one's does (tests record what
// would be opened). An empty function restores the desktop's.
void setOpener(std::function<bool(const QString&)> opener);

} // namespace Shell
