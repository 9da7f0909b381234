#pragma once
// Catches a form as the screen sends it. The engine tells a navigation's
// address before it starts, never its method or its fields; a form sent to
// an address here (on 127.0.0.1, at a number no page can guess) arrives
// whole, as the engine encoded it. The screen is answered "no content", so
// it stays where it is, and the form is handed on for our own fetch to
// send to its real address.

#include "pipeline/SentForm.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class QHttpServer;

namespace orvane {

class FormCatcher : public QObject {
    Q_OBJECT
public:
    explicit FormCatcher(QObject* parent = nullptr);
    ~FormCatcher() override;

    // Starts listening, the first time a form is sent (nothing is opened
    // for a session without one); whether it listens.
    bool listen();
    bool isListening() const { return m_port != 0; }
    // Where a form for target is to be sent instead.
    QUrl catchingAddress(const QUrl& target);
    bool isCatchingAddress(const QUrl& address) const;

signals:
    // A form arrived for target.
    void formSent(const QUrl& target, const orvane::SentForm& form);

private:
    void route();

    QHttpServer* m_server = nullptr;
    quint16 m_port = 0;
    QHash<quint64, QUrl> m_waiting; // by the number in the address
};

} // namespace orvane
