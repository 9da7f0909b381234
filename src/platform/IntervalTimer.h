#pragma once
// A timer driven by its interval alone: 0 stops it, a positive value
// (re)starts it with that period.

#include <QObject>
#include <QTimer>

class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);

    void setInterval(int milliseconds);
    // Ticks once control is back in the event loop, then stops.
    void tickSoon();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void tick();

private:
    QTimer m_timer;
};
