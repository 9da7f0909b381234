#pragma once
// `orvane convert`: one page through the converter, without a window.

#include <QStringList>

namespace orvane {

// args: the words after "convert". Returns the process exit status.
int runConvertCommand(const QStringList& args);

} // namespace orvane
