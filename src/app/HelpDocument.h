#pragma once
// The usage help "orvane.htm": the copy in the current directory if there is
// one, else the copy installed with the program.

#include <QString>

class QWidget;

namespace HelpDocument {

inline constexpr const char* kFileName = "orvane.htm";

// The installed copy's path, or an empty string when there is none.
QString installedCopy();

// Opens the help with the desktop's program for HTML files; when nothing can
// be opened, says so in a message that does not block the program.
bool open(QWidget* parent);

} // namespace HelpDocument
