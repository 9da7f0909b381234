#pragma once
// One page through the converter into the work file, on the shared state.

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

namespace orvane {

// Converts the page text with the shared SiteRoot, BaseDir and LastLinkUrl,
// rebuilds the access keys and the link mode, and writes "work.htm" in the
// current directory. Returns the reason when the work file cannot be written.
Expected<void, QString> ConvertPage(const QByteArray& page);

} // namespace orvane
