#pragma once
// Opens a document or an address with the desktop's program for it and
// returns at once.

#include <QString>
#include <functional>

namespace Shell {

// target: an http(s) or mailto address, or a local file path.
bool Run(const QString& target);

// Replaces the desktop opener (tests record what would be opened).
void setOpener(std::function<bool(const QString&)> opener);

} // namespace Shell
