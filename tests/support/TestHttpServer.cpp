/*
 * Serves scripted HTTP/1.1 answers on a loopback port, so tests can see exactly what the program
 * requests and control how each answer arrives. Each accepted socket gets a Connection entry that
 * buffers bytes until the header and any Content-Length body are complete. The request is then
 * recorded, announced through requestReceived, and answered from a fixed route, else from the
 * resolver, else with a 404. Answers can be delayed, withheld, dripped a byte at a time, cut off
 * mid-body, or streamed without end, and every header says Connection: close. m_connections is the
 * shared record of live sockets, and deferred callbacks check it before touching a socket.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace orvane::test {

namespace {

// Anything longer is not a test client talking to us.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// A status code without a listed phrase gets the generic word "Status", so any number can still be
// sent.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A minimal HTML page naming the status: 404 gives the title and heading "404 Not Found". It
// serves 404s, 400s and redirects that have no body.
QByteArray smallPage(int status)
{
    const QByteArray line = QByteArray::number(status) + ' ' + reasonPhrase(status);
    return "<html><head><title>" + line + "</title></head><body><h1>" + line + "</h1></body></html>\n";
}

} // namespace

// Header names match case-insensitively and the first match wins. An absent header gives an empty
// array, which hasHeader tells apart from a header sent empty.
QByteArray TestHttpServer::Request::header(const QByteArray& name) const
{
    for (const Header& h : headers) {
        if (sameName(h.first, name))
            return h.second;
    }
    return {};
}

bool TestHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const Header& h : headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

TestHttpServer::TestHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

TestHttpServer::~TestHttpServer()
{
    close();
}

bool TestHttpServer::listen()
{
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// The destructor calls this too. Sockets are taken out of m_connections first, so any timer or
// drip callback still pending finds them missing and does nothing.
void TestHttpServer::close()
{
    m_server->close();
    const QList<QTcpSocket*> sockets = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket* socket : sockets) {
        // No more callbacks into us while the socket goes away.
        socket->disconnect(this);
        // abort drops the connection at once and discards unsent data; deletion is deferred to the
        // event loop rather than done here.
        socket->abort();
        socket->deleteLater();
    }
}

bool TestHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

// The path is appended as given, so it must start with "/". Before listen, the port is 0.
QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

// Returns an address on a port that was free a moment ago and is closed again, so a connection
// there is expected to be refused. The result is empty if no port could be opened.
QString TestHttpServer::refusedUrl(const QString& path)
{
    TestHttpServer closed;
    if (!closed.listen())
        return {};
    const QString address = closed.url(path);
    closed.close();
    return address;
}

void TestHttpServer::setRoute(const QString& path, const Response& response)
{
    // Setting an existing path replaces its route. Routes are matched on the path without its
    // query.
    m_routes.insert(path, response);
}

void TestHttpServer::removeRoute(const QString& path)
{
    m_routes.remove(path);
}

void TestHttpServer::clearRoutes()
{
    m_routes.clear();
}

// Counts recorded requests by path with the query excluded, so "/a?x=1" and "/a?x=2" both count
// for "/a".
int TestHttpServer::requestCount(const QString& path) const
{
    const QByteArray wanted = path.toUtf8();
    int count = 0;
    for (const Request& r : m_requests) {
        if (r.path == wanted)
            ++count;
    }
    return count;
}

void TestHttpServer::onNewConnection()
{
    // Takes every pending connection in one pass, since one newConnection signal can stand for
    // several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parented to the server, so any socket still alive is deleted with it.
        socket->setParent(this);
        m_connections.insert(socket, Connection {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // Bytes may have arrived before the signals were connected.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void TestHttpServer::onDisconnected(QTcpSocket* socket)
{
    // The entry goes first, so callbacks that check m_connections stop acting on this socket.
    m_connections.remove(socket);
    socket->deleteLater();
}

void TestHttpServer::onReadyRead(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    Connection& c = *it;
    // Bytes are read out even when the request has already been answered, and then dropped, so
    // data sent after a request never leads to a second dispatch.
    const QByteArray incoming = socket->readAll();
    if (c.answered)
        return;
    c.buffer += incoming;

    if (!c.headerDone) {
        // If the blank line ending the header has not arrived yet, it waits for more, unless over
        // 64 KiB are already buffered, which is answered with 400.
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.buffer.size() > kMaxHeaderBytes)
                sendSimple(socket, 400);
            return;
        }
        if (!parseHeader(c, end)) {
            sendSimple(socket, 400);
            return;
        }
        // Only body bytes remain after this. The check below waits for bodyLength of them as
        // parseHeader left it, and any bytes beyond that are dropped, since one request is served
        // per connection.
        c.buffer.remove(0, end + 4);
        c.headerDone = true;
    }

    if (c.buffer.size() < c.bodyLength)
        return;
    c.request.body = c.buffer.left(c.bodyLength);
    c.buffer.clear();
    c.answered = true;
    // Copied before dispatch, because a signal handler may close the server and clear
    // m_connections, which would leave c dangling.
    const Request request = c.request;
    dispatch(socket, request);
}

bool TestHttpServer::parseHeader(Connection& c, qsizetype headerEnd)
{
    // Lines are split on '\n' and trimmed, so both CRLF and bare LF endings work. The request line
    // must have exactly three space-separated parts ending in an HTTP/1.x version: "GET /a?b=1
    // HTTP/1.1" gives method GET, target "/a?b=1" and path "/a".
    const QList<QByteArray> lines = c.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.") || parts[1].isEmpty())
        return false;

    Request& r = c.request;
    r.method = parts[0];
    r.target = parts[1];
    const qsizetype query = r.target.indexOf('?');
    r.path = query < 0 ? r.target : r.target.left(query);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one that starts with a colon, makes the whole header invalid,
        // and the caller answers 400.
        if (colon <= 0)
            return false;
        r.headers.append(Header {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (r.hasHeader("Transfer-Encoding"))
        return false; // chunked request bodies are not needed by any test
    if (r.hasHeader("Content-Length")) {
        bool ok = false;
        // A negative or non-numeric length is rejected. Without the header, bodyLength keeps the
        // Connection's initial value.
        c.bodyLength = r.header("Content-Length").toLongLong(&ok);
        if (!ok || c.bodyLength < 0)
            return false;
    }
    return true;
}

// The request is recorded and signalled before routing, so counts and listeners see it even when
// no answer follows.
void TestHttpServer::dispatch(QTcpSocket* socket, const Request& request)
{
    m_requests.append(request);
    emit requestReceived(request);
    if (!m_connections.contains(socket))
        return; // a handler of the signal stopped the server

    // Lookup is by path alone. The resolver is asked only when no route matches, and an empty
    // optional from it means 404.
    const auto route = m_routes.constFind(QString::fromUtf8(request.path));
    std::optional<Response> resolved;
    if (route != m_routes.cend())
        resolved = *route;
    else if (m_resolver)
        resolved = m_resolver(request);
    if (!resolved) {
        Response notFound;
        notFound.status = 404;
        notFound.body = smallPage(404);
        answer(socket, request, notFound);
        return;
    }

    const Response response = *resolved;
    // neverAnswer leaves the connection open and silent until the client or close() ends it.
    if (response.neverAnswer)
        return;
    if (response.delayMs > 0) {
        // The socket is the timer's context: a closed connection cancels it.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, socket, [this, guard, request, response] {
            if (guard && m_connections.contains(guard.data()))
                answer(guard.data(), request, response);
        });
        return;
    }
    answer(socket, request, response);
}

// Builds and writes the whole reply. Content-Length and Connection from the response's own headers
// are dropped because this code writes its own, and Content-Type defaults to text/html.
void TestHttpServer::answer(QTcpSocket* socket, const Request& request, const Response& response)
{
    int status = response.status;
    QByteArray body = response.body;
    QList<Header> headers;
    bool hasType = false;
    for (const Header& h : response.headers) {
        if (sameName(h.first, "Content-Length") || sameName(h.first, "Connection"))
            continue;
        if (sameName(h.first, "Content-Type"))
            hasType = true;
        headers.append(h);
    }
    if (!response.redirectTo.isEmpty()) {
        // A redirect with a non-3xx status is sent as 302: status 200 with redirectTo set becomes
        // "302 Found" with a Location header, plus the small 302 page if the body is empty.
        if (status < 300 || status > 399)
            status = 302;
        headers.append(Header {"Location", response.redirectTo.toUtf8()});
        if (body.isEmpty())
            body = smallPage(status);
    }
    if (!hasType)
        headers.append(Header {"Content-Type", "text/html"});

    QByteArray sent = body;
    qsizetype announced = body.size();
    // Sends only the first half of the body but announces at least one byte more than is sent, so
    // the client sees a short body. A 10-byte body sends 5 and announces 10; an empty body sends
    // nothing and announces 1.
    if (response.closeMidBody) {
        sent = body.left(body.size() / 2);
        announced = qMax(body.size(), sent.size() + 1);
    }

    const bool chunked = response.endlessChunkBytes > 0;
    // Adds every byte written on this socket, headers included, to m_bytesSent under the request's
    // path.
    connect(socket, &QTcpSocket::bytesWritten, this,
        [this, path = request.path](qint64 written) { m_bytesSent[path] += written; });
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const Header& h : headers)
        out += h.first + ": " + h.second + "\r\n";
    // Chunked and endless responses carry no Content-Length: the client learns the end from the
    // chunks, or never.
    if (chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!response.endless)
        out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // HEAD keeps every header, the announced length included, but sends no body.
    if (request.method == "HEAD")
        sent.clear();
    // A dripped body sends the header at once and the body later, so it never gets the chunk
    // framing below.
    if (response.dripMs > 0 && !sent.isEmpty()) {
        socket->write(out);
        drip(socket, sent, response.dripMs);
        return;
    }
    // Any body becomes the first chunk: its size in hex, CRLF, the bytes, CRLF. A 26-byte body
    // gives "1a\r\n" before it.
    if (chunked && !sent.isEmpty())
        sent = QByteArray::number(sent.size(), 16) + "\r\n" + sent + "\r\n";
    out += sent;
    socket->write(out);
    if (chunked && request.method != "HEAD") {
        sendChunks(socket, response);
        return;
    }
    if (response.endless && request.method != "HEAD") {
        // Keeps a few blocks queued while the client reads, for as long as it does.
        const QByteArray filler(64 * 1024, 'x');
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, filler] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * filler.size())
                socket->write(filler);
        });
        return;
    }
    // Closes once everything queued has been written.
    socket->disconnectFromHost();
}

// Writes one byte every everyMs milliseconds by rescheduling itself with the rest, then closes
// after the last byte, so a 5-byte body takes five ticks. It stops quietly once the socket is
// gone, no longer tracked, or disconnected.
void TestHttpServer::drip(QTcpSocket* socket, const QByteArray& rest, int everyMs)
{
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(everyMs, socket, [this, guard, rest, everyMs] {
        if (!guard || !m_connections.contains(guard.data()) || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write(rest.left(1));
        if (rest.size() > 1)
            drip(guard.data(), rest.mid(1), everyMs);
        else
            guard->disconnectFromHost();
    });
}

// Each chunk is endlessChunkBytes of 'x' framed with its hex size. No zero-length closing chunk is
// ever sent, so the body never ends.
void TestHttpServer::sendChunks(QTcpSocket* socket, const Response& response)
{
    const QByteArray size = QByteArray::number(response.endlessChunkBytes, 16);
    const QByteArray chunk = size + "\r\n" + QByteArray(response.endlessChunkBytes, 'x') + "\r\n";
    if (response.chunkEveryMs > 0) {
        // Parented to the socket, so the timer stops when the socket is deleted.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, chunk] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(chunk);
        });
        timer->start(response.chunkEveryMs);
        return;
    }
    // A chunk queued whenever the last one has nearly gone out: as fast as
    // the client reads.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * chunk.size())
            socket->write(chunk);
    });
}

// Marks the connection answered first so later bytes on it are ignored, then answers with an empty
// Request and the small page for the status.
void TestHttpServer::sendSimple(QTcpSocket* socket, int status)
{
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        it->answered = true;
    Response r;
    r.status = status;
    r.body = smallPage(status);
    answer(socket, Request {}, r);
}

} // namespace orvane::test
