/*
 * Wraps a QTimer whose timeouts are re-emitted as tick.
 */
#include "platform/IntervalTimer.h"

IntervalTimer::IntervalTimer(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::tick);
}

void IntervalTimer::setInterval(int milliseconds)
{
    // Zero or a negative value stops the timer. Restarting resets the phase, so the next tick is a
    // full period away.
    if (milliseconds <= 0)
        m_timer.stop();
    else
        m_timer.start(milliseconds);
}

void IntervalTimer::tickSoon()
{
    m_timer.start(0);
}
