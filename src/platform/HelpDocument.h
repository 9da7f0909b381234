#pragma once
// The usage help "orvane.htm": the copy in the current directory if there is
// one, else the copy installed with the program.

#include <QString>

class QWidget;

namespace orvane::helpdocument {

inline constexpr const char* kFileName = "orvane.htm";

// The installed copy's path, or an empty string when there is none.
QString installedCopy();

// Opens the help with the desktop's program for HTML files and returns at
// once. When there is no help to open, or the desktop cannot open it, a
// message on parent that blocks nothing says so. Returns whether there was
// a document to hand to the desktop.
bool open(QWidget* parent);

} // namespace orvane::helpdocument
