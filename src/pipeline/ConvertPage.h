#pragma once
// One page through the converter into the work file, on the shared state.

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvane {

// Converts the page text with the shared SiteRoot, BaseDir and LastLinkUrl,
// rebuilds the access keys and the link mode, and writes "work.htm" in the
// current directory. Returns the reason when the work file cannot be written.
std::optional<QString> ConvertPage(const QByteArray& page);

} // namespace orvane
