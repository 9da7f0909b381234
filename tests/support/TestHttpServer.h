#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests. Fully asynchronous: it
// runs in the caller's event loop, so a browser view or a child process
// can talk to it from the same thread. Every answer carries
// "Connection: close" and Content-Length (save the endless ones), and the
// connection is closed once the answer is written.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace orvane::test {

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Header = std::pair<QByteArray, QByteArray>;

    struct Response {
        int status = 200;
        // Sent as given. Content-Length and Connection are the server's own
        // and are dropped from here; without a Content-Type, text/html is sent.
        QList<Header> headers;
        QByteArray body;

        int delayMs = 0; // wait this long before answering
        bool neverAnswer = false; // read the request, then stay silent
        bool closeMidBody = false; // announce the whole body, send half, close
        QString redirectTo; // Location; status 302 unless a 3xx is set
        int dripMs = 0; // send the body one byte at a time, this far apart
        bool endless = false; // after the body, filler until the client goes (no length sent)
        // After the body, chunks of this size for as long as the client
        // takes them (Transfer-Encoding: chunked), chunkEveryMs apart or as
        // fast as the socket drains.
        qint64 endlessChunkBytes = 0;
        int chunkEveryMs = 0;
    };

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path and query
        QByteArray path; // target without the query
        QList<Header> headers;
        QByteArray body;

        // First header of that name, any letter case; empty when absent.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    // A Shift-JIS HTML page, as i-mode servers sent them.
    static Response shiftJisPage(const QByteArray& body, int status = 200, int delayMs = 0)
    {
        Response r;
        r.status = status;
        r.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
        r.body = body;
        r.delayMs = delayMs;
        return r;
    }

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 on a port the system picks.
    bool listen();
    // Stops listening and drops every open connection.
    void close();
    bool isListening() const;

    quint16 port() const;
    // "http://127.0.0.1:PORT" + path
    QString url(const QString& path) const;
    // An address on a port of 127.0.0.1 that was just given up, where nobody
    // listens: a connection there is refused. Empty when no port was had.
    static QString refusedUrl(const QString& path);

    // Paths are matched without the query string, as sent (not decoded).
    void setRoute(const QString& path, const Response& response);
    void removeRoute(const QString& path);
    void clearRoutes();
    // Answers requests no route matches (a server with addresses of a form,
    // not a list); nullopt: 404.
    using Resolver = std::function<std::optional<Response>(const Request&)>;
    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

    QList<Request> requests() const { return m_requests; }
    // Bytes written to clients that asked for path, headers included.
    qint64 bytesSent(const QString& path) const { return m_bytesSent.value(path.toUtf8()); }
    int requestCount(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    // A complete request was read (before any delay or answer).
    void requestReceived(const orvane::test::TestHttpServer::Request& request);

private:
    struct Connection {
        QByteArray buffer;
        Request request;
        bool headerDone = false;
        qint64 bodyLength = 0;
        bool answered = false; // request complete; later bytes are ignored
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    bool parseHeader(Connection& connection, qsizetype headerEnd);
    void dispatch(QTcpSocket* socket, const Request& request);
    void answer(QTcpSocket* socket, const Request& request, const Response& response);
    void sendSimple(QTcpSocket* socket, int status);
    void drip(QTcpSocket* socket, const QByteArray& rest, int everyMs);
    void sendChunks(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server;
    QHash<QTcpSocket*, Connection> m_connections;
    QHash<QString, Response> m_routes;
    Resolver m_resolver;
    QList<Request> m_requests;
    QHash<QByteArray, qint64> m_bytesSent;
};

} // namespace orvane::test
