#pragma once
// The reasons the system gives for a file it cannot read or write, in the
// user's language: every window and page that names one uses this.

#include <QString>

namespace orvane {

// The common reasons in Japanese; the system's own words for the rare rest.
QString japaneseSystemReason(const QString& system);

} // namespace orvane
