#pragma once
// What the screen shows while a page is fetched in its place: "通信中…",
// the address, a small moving mark and the seconds waited, so that a slow
// site looks slow rather than broken.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

class FetchIndicator : public QWidget {
    Q_OBJECT
public:
    explicit FetchIndicator(QWidget* parent = nullptr);

    // From now on the screen waits for this address; the count starts anew.
    void start(const QString& address);
    void stop();
    bool waiting() const { return m_tick.isActive(); }
    QString address() const { return m_address; }
    int secondsWaited() const;

    // After this long the indicator adds that the wait goes on even if the
    // user presses stop: the fetch always runs to its end.
    static constexpr int kPatienceSeconds = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_address;
    QElapsedTimer m_clock;
    QTimer m_tick;
};
