#pragma once
// Queues keystrokes, written as "{TAB}", "+{TAB}", "{UP}", "{DOWN}" or
// "{ENTER}", to the handset screen without waiting for them to be handled.
// Keys queued by successive calls arrive in call order.

#include <QPointer>
#include <QString>

#include "pipeline/WebBrowser.h"

class KeystrokeInjector {
public:
    virtual ~KeystrokeInjector() = default;

    void setTarget(WebBrowser* target) { m_target = target; }
    // False for a notation it does not know.
    virtual bool SendKeys(const QString& keys);

private:
    QPointer<WebBrowser> m_target;
};
