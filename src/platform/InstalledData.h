#pragma once
// Files and folders installed with the program in ../share/orvane beside
// it, or, run from a build tree, in the project's data folder.

#include <QString>

namespace orvane::installeddata {

// The absolute path of the installed file of that name, or an empty string
// when there is none.
QString file(const QString& name);
// The same for a folder.
QString folder(const QString& name);

} // namespace orvane::installeddata
