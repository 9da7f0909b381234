#pragma once
// Queues keystrokes, written as "{TAB}", "+{TAB}", "{UP}", "{DOWN}" or
// "{ENTER}", to the focused view without waiting for them to be handled.
// Keys queued by successive calls arrive in call order.

#include <QPointer>
#include <QString>
#include <QWidget>

class KeystrokeInjector {
public:
    virtual ~KeystrokeInjector() = default;

    void setTarget(QWidget* target) { m_target = target; }
    virtual void SendKeys(const QString& keys);

private:
    QPointer<QWidget> m_target;
};
