#pragma once
// `orvane shot`: one page through the whole pipeline with no window on
// screen, saved as a picture of the handset screen.

#include <QStringList>

namespace orvane {

// Before the application object exists: the off-screen platform and the web
// engine's flags for running without a display (or as root).
void prepareShotEnvironment();

// args: the words after "shot". Returns the process exit status.
int runShotCommand(const QStringList& args);

} // namespace orvane
