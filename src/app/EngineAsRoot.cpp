/*
 * Turns off the web engine's sandbox only when the effective user is root and
 * QTWEBENGINE_DISABLE_SANDBOX is unset or empty.
 */
#include "app/EngineAsRoot.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace orvane {

bool letEngineRunAsRoot()
{
    if (geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
    return true;
}

} // namespace orvane
