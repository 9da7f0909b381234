#pragma once
// A checked page as people read it (one line per finding) and as programs
// read it (one JSON object), for the command line and the windows alike.

#include "check/SiteCheck.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace orvane::reporttext {

// "12: warning: <font> came with ..." ("page: ..." for the whole page).
QString findingLine(const Finding& finding);
QString severityCaption(Severity severity); // Japanese, for the windows

// The page's name, then its findings indented, one a line.
QString pageText(const CheckedPage& page);
// "N pages: E errors, W warnings, K notes; P pages with errors".
QString summary(const std::vector<CheckedPage>& pages);

QJsonObject pageJson(const CheckedPage& page);

// Page text (Shift-JIS) for showing.
QString text(const std::string& bytes);

} // namespace orvane::reporttext
