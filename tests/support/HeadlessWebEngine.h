#pragma once
// The web engine without a display, as tests and benchmarks run it: no GPU,
// no sandbox as root (it refuses to start otherwise), the offscreen platform.
// Must run before the QApplication exists.

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

namespace orvane::test {

inline void prepareWebEngineEnvironment()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace orvane::test
