#pragma once
// Catches a form as the screen sends it. The engine tells a navigation's
// address before it starts, never its method or its fields; a form sent to
// an address here (on 127.0.0.1) arrives whole, as the engine encoded it.
// The screen is answered "no content", so it stays where it is, and the
// form is handed on for our own fetch to send to its real address.
//
// Anyone on the machine can connect to a port on 127.0.0.1, so the catcher
// believes only requests for an address it made: a secret made afresh for
// each run and a number for each form, with this server's own Host. What
// it reads is bounded: the head, a form's body, the time a request may
// take and the connections open at once.

#include "pipeline/SentForm.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace orvane {

class FormCatcher : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMostHeadBytes = 8 * 1024;
    static constexpr qsizetype kMostFormBytes = 64 * 1024;
    static constexpr int kMostConnections = 8;
    static constexpr int kRequestMs = 10000;

    explicit FormCatcher(QObject* parent = nullptr);
    ~FormCatcher() override;

    // Starts listening, the first time a form is sent (nothing is opened
    // for a session without one); whether it listens.
    bool listen();
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // Where a form for target is to be sent instead.
    QUrl catchingAddress(const QUrl& target);
    bool isCatchingAddress(const QUrl& address) const;

signals:
    // A form arrived for target.
    void formSent(const QUrl& target, const orvane::SentForm& form);

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& status);

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QByteArray m_secret; // in every address it makes, this run only
    QHash<quint64, QUrl> m_waiting; // by the number in the address
    int m_open = 0; // connections open now
};

} // namespace orvane
